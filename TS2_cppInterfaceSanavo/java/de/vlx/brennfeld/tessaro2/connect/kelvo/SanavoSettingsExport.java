package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Output settings of a repair run: files before and after, translation, intermediate files. */
public final class SanavoSettingsExport {
    private SanavoSettingsExport() {}

    /** Arguments 10 to 12 (a further output) are accepted and not used. */
    public static native long createCppClass(boolean writeMesh, String meshFileName, String meshDirectory,
            boolean writeIV, String ivFileName, String ivDirectory, boolean writeStep, String stepFileName,
            String stepDirectory, boolean writeOther, String otherFileName, String otherDirectory,
            boolean onlyValidBuildings, boolean keepTranslation, boolean writeIntermediateIV,
            boolean stepSolidPerBuilding, double translationX, double translationY, double translationZ);

    public static native void disposeCppClass(long settings);
}
