package com.vmo.glimmerloft;

// The activity as the JVM tests have it: the three static methods the game calls, with the names
// and signatures the phone's activity has, keep what they are given; the native report is the
// game's exported function, bound by its name when this class loads the game's library.
public class AppActivity {
    static {
        System.loadLibrary("glimmerloft");
    }

    public static int urlCalls, saveCalls, shareCalls;
    public static String lastUrl;
    public static long lastScore = -1;
    // The next call of any of the three throws, as an activity with a fault would.
    public static boolean throwNext;

    public static void reset() {
        urlCalls = saveCalls = shareCalls = 0;
        lastUrl = null;
        lastScore = -1;
        throwNext = false;
    }

    private static void maybeThrow(String method) {
        if (!throwNext) return;
        throwNext = false;
        throw new IllegalStateException(method + " failed on purpose");
    }

    public static void OpenURL(String url) {
        ++urlCalls;
        lastUrl = url;
        maybeThrow("OpenURL");
    }

    public static void saveImageToLibrary() {
        ++saveCalls;
        maybeThrow("saveImageToLibrary");
    }

    public static void OpenShareActivityWithScore(long score) {
        ++shareCalls;
        lastScore = score;
        maybeThrow("OpenShareActivityWithScore");
    }

    public static native void nativeImageDownloaded(boolean copied);

    // Reports a gallery copy on the calling thread.
    public static void report(boolean copied) {
        nativeImageDownloaded(copied);
    }

    // Reports from a Java thread of its own and waits until it is done.
    public static void reportFromThread(boolean copied) throws InterruptedException {
        Thread reporter = new Thread(() -> nativeImageDownloaded(copied), "gallery-reporter");
        reporter.start();
        reporter.join();
    }
}
