package de.vlx.brennfeld.tessaro2.check.errors;

/** Self-intersection error of a solid check. */
public final class CS_SELFINT_ERROR {
    private CS_SELFINT_ERROR() {}

    /** Kinds of polygon intersection, in the library's numbering. */
    public enum INTERSECTION_TYPE {
        PARTIALLY_EMBEDDED_EDGE,
        FULLY_EMBEDDED_EDGE,
        PARTIALLY_EMBEDDED_POLYGON,
        POLYGON_1_FULLY_EMBEDDED,
        POLYGON_2_FULLY_EMBEDDED,
        NORMAL_INTERSECTION,
        UNDEFINED_INTERSECTION,
        MAX_INTERSECTION
    }
}
