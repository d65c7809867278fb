package com.vmo.glimmerloft.phone;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.vmo.glimmerloft.AppActivity;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.Test;

// The game played the way a phone runs it: the activity loads libglimmerloft.so, SDL_main runs on
// a Java thread of its own, and fingers and the back key arrive as SDL events. The JVM runs with
// -Xcheck:jni and the test fails on any warning it prints (see tests/CMakeLists.txt).
public class PhonePlay {
    private static final String STORE_SEARCH = "https://play.google.com/store/search?q=pub:Glimmerloft";
    private static final String SUCCESS = "Image has been downloaded to /glimmerloft directory in your SD Card...";

    @Test
    public void moreASaveAndTheBackKeyPassThroughRealJniDuringPlay() throws Exception {
        Path data = Files.createTempDirectory("glimmerloft-data");
        Path gallery = Files.createTempDirectory("glimmerloft-gallery");
        AppActivity.dataDir = data.toString();
        AppActivity.galleryDir = gallery.toString();
        PlayDriver.captureLog();

        AtomicInteger result = new AtomicInteger(-1);
        Thread sdl = new Thread(() -> result.set(PlayDriver.runMain(PlayDriver.arguments(data.toString()))), "SDLThread");
        sdl.start();

        // More on the main menu, once the splash has handed over.
        assertTrue("More never opened a link", PlayDriver.tapUntil(175, 61, "OpenURL, str : ", 1));
        assertTrue("OpenURL was not called", PlayDriver.eventually(() -> !AppActivity.urls.isEmpty(), 5000));
        assertEquals(STORE_SEARCH, AppActivity.urls.get(0));
        assertEquals("SDLThread", AppActivity.callers.get(0));
        assertTrue("the sound never opened", PlayDriver.audioOpen());

        // Play, Make-up, the in-scene menu, save.
        assertTrue("no option screen", PlayDriver.tapUntil(180, 470, "w=", 1));
        assertTrue("no make-up scene", PlayDriver.tapUntil(317, 352, "w=", 2));
        assertTrue("the menu did not open", PlayDriver.tapUntil(709.875f, 966.278f, "menuSettingsCallback", 1));
        // The items slide out for 0.8 s, home passing where save stops.
        assertTrue(PlayDriver.frames(60));
        assertTrue("nothing was saved", PlayDriver.tapUntil(402, 966.278f, "filepath : ", 1));
        assertTrue("no report came back", PlayDriver.waitFor("nativeImageDownloaded : flag : 1", 1, 20000));
        assertTrue("the player was not told", PlayDriver.waitFor("[Image Downloaded...] " + SUCCESS, 1, 20000));
        assertTrue(AppActivity.saves.get() >= 1);
        assertTrue(AppActivity.reporter != null);
        assertTrue(AppActivity.reporter, AppActivity.reporter.startsWith("gallery-copy-"));
        // The first copy is whole (a later save may be overwriting the game's file meanwhile).
        byte[] picture = Files.readAllBytes(gallery.resolve("glimmerloft_1.jpg"));
        assertTrue(picture.length > 1000);
        assertEquals(0xFF, picture[0] & 0xFF);
        assertEquals(0xD8, picture[1] & 0xFF);
        assertEquals(0xFF, picture[picture.length - 2] & 0xFF);
        assertEquals(0xD9, picture[picture.length - 1] & 0xFF);

        // The message box takes every touch until it is closed. The back key closes it (and then
        // each box a second save put behind it) and does nothing in the scene once none is left.
        // Then Home to the option screen, Home to the main menu (More answers again there), back.
        long end = System.currentTimeMillis() + 120000;
        while (PlayDriver.count("w=") < 3 && System.currentTimeMillis() < end) {
            PlayDriver.back();
            PlayDriver.frames(2);
            PlayDriver.tapAt(200, 966.278f);
            PlayDriver.frames(30);
        }
        assertTrue("no option screen again", PlayDriver.count("w=") >= 3);
        boolean menu = false;
        for (int i = 0; i < 20 && !menu; ++i) {
            PlayDriver.frames(45);  // past the option screen's fade in
            PlayDriver.tapAt(733, 992);
            PlayDriver.frames(90);  // past the fade to the main menu
            PlayDriver.tapAt(175, 61);
            menu = PlayDriver.waitFor("OpenURL, str : ", 2, 1000);
        }
        assertTrue("never back on the main menu", menu);
        assertTrue("the back key did not end the game", PlayDriver.backUntilEnded(sdl));
        assertEquals(0, result.get());
        assertTrue("the sound outlived the game", !PlayDriver.audioOpen());

        // Android may keep the process and call SDL_main again: the game starts anew.
        Thread again = new Thread(() -> result.set(PlayDriver.runMain(PlayDriver.arguments(data.toString()))), "SDLThread");
        result.set(-1);
        again.start();
        assertTrue("the second run shows no main menu", PlayDriver.tapUntil(175, 61, "OpenURL, str : ", 3));
        assertTrue("the second run did not end", PlayDriver.backUntilEnded(again));
        assertEquals(0, result.get());
        PlayDriver.deleteTree(data);
        PlayDriver.deleteTree(gallery);
    }
}
