package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** An automatic repair of a group of features: settings, features, the run, one heal result per feature. */
public final class Sanavo {
    private Sanavo() {}

    public static native long createCppSanavo();

    /** Releases what the runs built; the repair object and its heal results stay usable. */
    public static native void disposeCppSanavo(long sanavo);

    public static native boolean addFeature(long sanavo, long feature);

    public static native boolean setSettings(long sanavo, long settings);

    public static native boolean setSettingsExport(long sanavo, long settings);

    public static native boolean setSettingsGeneral(long sanavo, long settings);

    public static native boolean setSettingsBool(long sanavo, long settings);

    public static native boolean setSettingsMerge(long sanavo, long settings);

    public static native boolean setSettingsAdvancedSweep(long sanavo, long settings);

    public static native boolean applySanavoMethods(long sanavo);

    /** The first run's heal result of the feature, or 0. */
    public static native long getHealResult(long sanavo, long feature);
}
