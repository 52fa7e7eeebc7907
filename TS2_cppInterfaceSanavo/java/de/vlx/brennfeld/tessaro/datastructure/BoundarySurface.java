package de.vlx.brennfeld.tessaro.datastructure;

/** A boundary surface of a building. */
public final class BoundarySurface {
    private BoundarySurface() {}

    /** Kind of boundary surface; 0 means not classified. */
    public enum boundarySurfaceType {
        UNDEFINED,
        GROUND_SURFACE,
        WALL_SURFACE,
        ROOF_SURFACE,
        CLOSURE_SURFACE,
        OUTER_CEILING_SURFACE,
        OUTER_FLOOR_SURFACE
    }
}
