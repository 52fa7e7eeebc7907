package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** A fixed heal result, for testing the reading side. */
public final class CppTestHeal {
    private CppTestHeal() {}

    /** A new heal result: points 2 and 10, polygon 1 over them and point 0, polygon 0 empty. */
    public static native long healGeometry(long unused);
}
