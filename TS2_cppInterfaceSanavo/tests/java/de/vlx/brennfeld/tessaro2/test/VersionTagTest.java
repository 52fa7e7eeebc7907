package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import de.vlx.brennfeld.tessaro2.util.CreateCppHeaderFiles4TS;
import org.junit.jupiter.api.Test;

/** The tag functions themselves, without the test hooks that bypass them. */
class VersionTagTest {
    static final class Natives {
        static native void set(long handle, int value);

        static native double[] get(long handle);
    }

    // The same natives declared in another order, beside a plain method.
    static final class Reordered {
        static native double[] get(long handle);

        static void helper() {}

        static native void set(long handle, int value);
    }

    static final class OtherParameter {
        static native void set(long handle, long value);

        static native double[] get(long handle);
    }

    static final class OtherResult {
        static native void set(long handle, int value);

        static native int[] get(long handle);
    }

    static final class Renamed {
        static native void put(long handle, int value);

        static native double[] get(long handle);
    }

    static final class OneMore {
        static native void set(long handle, int value);

        static native double[] get(long handle);

        static native void dispose(long handle);
    }

    enum Kinds { WALL, ROOF, GROUND }

    enum SameKinds { WALL, ROOF, GROUND }

    enum Swapped { ROOF, WALL, GROUND }

    enum Extended { WALL, ROOF, GROUND, CLOSURE }

    static long classTag(Class<?> c) {
        return CreateCppHeaderFiles4TS.getNativeMethodVersionNumberFromClass(c);
    }

    static long enumTag(Class<?> c) {
        return CreateCppHeaderFiles4TS.GenerateEnumVersionNumber(c);
    }

    @Test
    void everyChangeOfANativeChangesTheClassTag() {
        assertEquals(classTag(Natives.class), classTag(Reordered.class),
                "declaration order and plain methods do not count");
        Class<?>[] changed = {OtherParameter.class, OtherResult.class, Renamed.class, OneMore.class};
        for (Class<?> c : changed) {
            assertNotEquals(classTag(Natives.class), classTag(c), c.getSimpleName());
        }
    }

    @Test
    void theEnumTagFollowsTheConstantsInOrder() {
        assertEquals(enumTag(Kinds.class), enumTag(SameKinds.class), "the enum's own name does not count");
        assertNotEquals(enumTag(Kinds.class), enumTag(Swapped.class));
        assertNotEquals(enumTag(Kinds.class), enumTag(Extended.class));
    }
}
