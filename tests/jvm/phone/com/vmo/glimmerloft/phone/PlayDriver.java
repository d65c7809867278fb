package com.vmo.glimmerloft.phone;

/**
 * The test's hands on the phone library (PlayDriver.cpp): taps and the back key as SDL events,
 * the game's log as SDL has it, and SDL_main run the way SDL's activity runs it. The game's own
 * library must be loaded first, by the activity's System.loadLibrary.
 */
final class PlayDriver {
    static {
        System.loadLibrary("glimmerloft_playdriver");
    }

    private PlayDriver() {}

    // Design canvas of the game, origin bottom left.
    static final float WIDTH = 768, HEIGHT = 1024;

    static native void captureLog();

    static native int count(String part);

    static native boolean waitFor(String part, int atLeast, long millis);

    // A tap at normalised coordinates, origin top left (as a phone's fingers arrive).
    static native boolean tap(float x, float y);

    static native boolean back();

    // Waits for n frames of the game (1/60 s of game time each), however slow they are.
    static native boolean frames(int n);

    // "background" or "terminate", as SDL's activity sends them when it is paused or destroyed.
    static native boolean appEvent(String which);

    // Whether SDL's audio subsystem is up.
    static native boolean audioOpen();

    static native int runMain(String[] args);

    static native void startMainOnNativeThread(String[] args);

    static native int joinNativeMain(long millis);

    /** Taps the design point (x, y) once. */
    static boolean tapAt(float x, float y) {
        return tap(x / WIDTH, 1 - y / HEIGHT);
    }

    /**
     * Taps the design point (x, y) until `line` has been logged `atLeast` times, giving each tap
     * half a second of game time to answer; false after two minutes.
     */
    static boolean tapUntil(float x, float y, String line, int atLeast) throws InterruptedException {
        long end = System.currentTimeMillis() + 120000;
        while (System.currentTimeMillis() < end) {
            tapAt(x, y);
            for (int frame = 0; frame < 30; ++frame) {
                if (count(line) >= atLeast) return true;
                if (!frames(1)) Thread.sleep(50);  // SDL has not started yet
            }
        }
        return count(line) >= atLeast;
    }

    /** Presses the back key until SDL_main on `sdl` has returned (the main menu ends the game); false if it never does. */
    static boolean backUntilEnded(Thread sdl) throws InterruptedException {
        for (int i = 0; i < 40 && sdl.isAlive(); ++i) {
            back();
            sdl.join(500);
        }
        return !sdl.isAlive();
    }

    /** Waits up to `millis` for `condition`; true when it came. */
    static boolean eventually(java.util.function.BooleanSupplier condition, long millis) throws InterruptedException {
        long end = System.currentTimeMillis() + millis;
        while (!condition.getAsBoolean()) {
            if (System.currentTimeMillis() > end) return false;
            Thread.sleep(5);
        }
        return true;
    }

    /** Removes a test's folder and what is in it (a failed test leaves its own for a look). */
    static void deleteTree(java.nio.file.Path dir) throws java.io.IOException {
        try (java.util.stream.Stream<java.nio.file.Path> paths = java.nio.file.Files.walk(dir)) {
            for (java.nio.file.Path p : (Iterable<java.nio.file.Path>) paths.sorted(java.util.Comparator.reverseOrder())::iterator)
                java.nio.file.Files.delete(p);
        }
    }

    /** The arguments a test gives SDL_main: the art folder and a writable folder. */
    static String[] arguments(String dataDir) {
        return new String[] {"--resources", System.getProperty("glimmerloft.resources"), "--data-dir", dataDir};
    }
}
