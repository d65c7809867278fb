package com.vmo.glimmerloft.phone;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.util.List;

import org.junit.Test;

// An app's classes come from a class loader of their own, not from the system's; here the
// activity is loaded by a URLClassLoader and the game runs on a native thread the JVM did not
// start, which the bridge attaches for each call. A class looked up there by name would come
// from the system class loader and not be found.
public class ForeignLoader {
    @Test
    public void aCallFromANativeThreadReachesAnActivityOfAnotherClassLoader() throws Exception {
        File classes = new File(System.getProperty("glimmerloft.activityClasses"));
        URLClassLoader loader = new URLClassLoader(new URL[] {classes.toURI().toURL()}, ForeignLoader.class.getClassLoader());
        Class<?> activity = Class.forName("com.vmo.glimmerloft.AppActivity", true, loader);
        assertEquals(loader, activity.getClassLoader());
        try {
            ForeignLoader.class.getClassLoader().loadClass("com.vmo.glimmerloft.AppActivity");
            throw new AssertionError("the activity must not be on the system class path");
        } catch (ClassNotFoundException expected) {
            // as on a phone
        }

        PlayDriver.captureLog();
        java.nio.file.Path data = Files.createTempDirectory("glimmerloft-data");
        PlayDriver.startMainOnNativeThread(PlayDriver.arguments(data.toString()));
        assertTrue("More never opened a link", PlayDriver.tapUntil(175, 61, "OpenURL, str : ", 1));
        @SuppressWarnings("unchecked")
        List<String> urls = (List<String>) activity.getField("urls").get(null);
        assertTrue("the call did not reach the activity", PlayDriver.eventually(() -> !urls.isEmpty(), 5000));
        assertEquals("https://play.google.com/store/search?q=pub:Glimmerloft", urls.get(0));

        int rc = -2;
        for (int i = 0; i < 40 && rc == -2; ++i) {
            PlayDriver.back();
            rc = PlayDriver.joinNativeMain(500);
        }
        assertEquals(0, rc);
        PlayDriver.deleteTree(data);
    }
}
