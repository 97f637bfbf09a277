// Checks.java: a small test runner for the JVM suites: named cases, failures counted, exit status.
package com.tavelin.drelvan.jvmtest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.Objects;
import java.util.stream.Stream;

final class Checks {
    interface Case {
        void run() throws Exception;
    }

    private int failures;
    private int cases;
    private String current = "";

    void run(String name, Case body) {
        current = name;
        cases++;
        int before = failures;
        try {
            body.run();
        } catch (Exception | AssertionError e) {
            fail("threw " + e);
        }
        System.out.println((failures == before ? "[  OK  ] " : "[FAILED] ") + name);
    }

    void fail(String message) {
        failures++;
        System.out.println("  " + current + ": " + message);
    }

    void check(boolean condition, String what) {
        if (!condition) fail(what);
    }

    void equal(Object expected, Object actual, String what) {
        if (!Objects.deepEquals(expected, actual)) {
            fail(what + ": expected " + show(expected) + ", got " + show(actual));
        }
    }

    private static String show(Object value) {
        if (value instanceof byte[]) return Arrays.toString((byte[]) value);
        if (value instanceof int[]) return Arrays.toString((int[]) value);
        return String.valueOf(value);
    }

    /** Prints the summary and ends the JVM with 0 only when every case passed. */
    void finish() {
        System.out.println(cases + " cases, " + failures + " failures");
        System.exit(failures == 0 && cases > 0 ? 0 : 1);
    }

    /** The module's writable directory under $XDG_DATA_HOME, emptied so every run starts clean. */
    static Path freshDataDir() throws IOException {
        String base = System.getenv("XDG_DATA_HOME");
        if (base == null || !base.startsWith("/")) throw new IllegalStateException("XDG_DATA_HOME must be absolute");
        Path dir = Path.of(base, "drelvan");
        if (Files.exists(dir)) {
            try (Stream<Path> walk = Files.walk(dir)) {
                for (Path p : (Iterable<Path>) walk.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
            }
        }
        return dir;
    }
}
