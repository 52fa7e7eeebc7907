package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Polygon checks of the host; its interface version is checked by the library. */
public final class CppPolygonChecks {
    private CppPolygonChecks() {}

    /** How the relative tolerance of a polygon check grows with the polygon's size. */
    public enum REL_EPS_FUNCTION_TYPE {
        CONSTANT,
        LINEAR,
        SQUARE_ROOT
    }
}
