package de.vlx.brennfeld.tessaro2.util;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Interface version tags shared by the Java side and the native library.
 *
 * <p>A class's tag is a 64-bit FNV-1a hash of its native methods (name and descriptor, sorted);
 * an enum's tag hashes its constant names in order. {@link #main} writes the C++ header of the
 * expected tags, so the library is always built against the declarations beside it.
 */
public final class CreateCppHeaderFiles4TS {
    /** Classes whose native interface the library checks, in the library's order. */
    public static final String[] CHECKED_CLASSES = {
        "de.vlx.brennfeld.tessaro2.CppInitializer",
        "de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature",
        "de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonChecks",
        "de.vlx.brennfeld.tessaro2.connect.kelvo.CppSolidChecks",
    };

    /** Enums whose constants the library checks, in the library's order. */
    public static final String[] CHECKED_ENUMS = {
        "de.vlx.brennfeld.tessaro.datastructure.BoundarySurface$boundarySurfaceType",
        "de.vlx.brennfeld.tessaro2.check.errors.CS_SELFINT_ERROR$INTERSECTION_TYPE",
        "de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonChecks$REL_EPS_FUNCTION_TYPE",
    };

    private static final long FNV_OFFSET = 0xcbf29ce484222325L;
    private static final long FNV_PRIME = 0x100000001b3L;

    private static final Map<Class<?>, Long> testOverrides = new HashMap<>();
    // Types whose tag methods throw, for the tests of the caller's error path.
    private static final Set<Class<?>> testFailures = new HashSet<>();

    private CreateCppHeaderFiles4TS() {}

    /** Tag of a class's native methods. */
    public static long getNativeMethodVersionNumberFromClass(Class<?> type) {
        synchronized (testOverrides) {
            if (testFailures.contains(type)) {
                throw new IllegalStateException("no tag for " + type.getName());
            }
            Long forced = testOverrides.get(type);
            if (forced != null) {
                return forced;
            }
        }
        List<String> natives = new ArrayList<>();
        for (Method m : type.getDeclaredMethods()) {
            if (Modifier.isNative(m.getModifiers())) {
                natives.add(m.getName() + descriptor(m));
            }
        }
        Collections.sort(natives);
        return fnv1a(String.join("\n", natives));
    }

    /** Tag of an enum's constant names, in declaration order. */
    public static long GenerateEnumVersionNumber(Class<?> type) {
        synchronized (testOverrides) {
            if (testFailures.contains(type)) {
                throw new IllegalStateException("no tag for " + type.getName());
            }
            Long forced = testOverrides.get(type);
            if (forced != null) {
                return forced;
            }
        }
        Object[] constants = type.getEnumConstants();
        List<String> names = new ArrayList<>();
        if (constants != null) {
            for (Object c : constants) {
                names.add(((Enum<?>) c).name());
            }
        }
        return fnv1a(String.join("\n", names));
    }

    /** Test hook: makes the tag of {@code type} read {@code tag}; null restores it. */
    public static void overrideTagForTesting(Class<?> type, Long tag) {
        synchronized (testOverrides) {
            testFailures.remove(type);
            if (tag == null) {
                testOverrides.remove(type);
            } else {
                testOverrides.put(type, tag);
            }
        }
    }

    /** Test hook: makes the tag methods throw for {@code type}; clear with overrideTagForTesting(type, null). */
    public static void failTagForTesting(Class<?> type) {
        synchronized (testOverrides) {
            testFailures.add(type);
        }
    }

    static long fnv1a(String text) {
        long hash = FNV_OFFSET;
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            hash ^= (b & 0xff);
            hash *= FNV_PRIME;
        }
        return hash;
    }

    private static String descriptor(Method m) {
        StringBuilder sb = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) {
            sb.append(descriptor(p));
        }
        return sb.append(')').append(descriptor(m.getReturnType())).toString();
    }

    private static String descriptor(Class<?> c) {
        if (c.isArray()) {
            return c.getName().replace('.', '/');
        }
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == byte.class) return "B";
        if (c == char.class) return "C";
        if (c == short.class) return "S";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == float.class) return "F";
        if (c == double.class) return "D";
        return "L" + c.getName().replace('.', '/') + ";";
    }

    // The most negative value has no C++ literal of its own.
    private static String cppLiteral(long tag) {
        return tag == Long.MIN_VALUE ? "(-9223372036854775807LL - 1)" : tag + "LL";
    }

    /** Writes the C++ header of the expected tags to standard output. */
    public static void main(String[] args) throws ClassNotFoundException {
        ClassLoader loader = CreateCppHeaderFiles4TS.class.getClassLoader();
        StringBuilder out = new StringBuilder();
        out.append("// Generated at build time from the Java declarations; do not edit.\n");
        out.append("#ifndef KELVO_VERSIONTAGS_H\n#define KELVO_VERSIONTAGS_H\n\n");
        out.append("namespace Kelvo {\n\n");
        out.append("constexpr long long expectedClassTags[] = {\n");
        for (String name : CHECKED_CLASSES) {
            long tag = getNativeMethodVersionNumberFromClass(Class.forName(name, false, loader));
            out.append("    ").append(cppLiteral(tag)).append(", // ").append(name).append('\n');
        }
        out.append("};\n\nconstexpr long long expectedEnumTags[] = {\n");
        for (String name : CHECKED_ENUMS) {
            long tag = GenerateEnumVersionNumber(Class.forName(name, false, loader));
            out.append("    ").append(cppLiteral(tag)).append(", // ").append(name).append('\n');
        }
        out.append("};\n\n} // namespace Kelvo\n\n#endif\n");
        System.out.print(out);
    }
}
