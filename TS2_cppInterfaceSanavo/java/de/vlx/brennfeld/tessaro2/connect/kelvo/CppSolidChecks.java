package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Solid checks of the host; its interface version is checked by the library. */
public final class CppSolidChecks {
    private CppSolidChecks() {}
}
