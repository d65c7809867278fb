package com.vmo.glimmerloft;

// An activity that lacks "saveImageToLibrary" (an older or a broken build): the other two
// methods are there and keep what they are given.
public class AppActivity {
    public static int urlCalls, shareCalls;
    public static String lastUrl;
    public static long lastScore = -1;

    public static void reset() {
        urlCalls = shareCalls = 0;
        lastUrl = null;
        lastScore = -1;
    }

    public static void OpenURL(String url) {
        ++urlCalls;
        lastUrl = url;
    }

    // A method of the same name with another signature must not be taken for it either.
    public static void saveImageToLibrary(String where) {
        throw new IllegalStateException("the wrong saveImageToLibrary was called");
    }

    public static void OpenShareActivityWithScore(long score) {
        ++shareCalls;
        lastScore = score;
    }
}
