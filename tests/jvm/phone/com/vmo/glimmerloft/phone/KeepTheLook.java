package com.vmo.glimmerloft.phone;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import com.vmo.glimmerloft.AppActivity;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.Test;

// The first half of a game the system ends in the background: the player switches the sound off,
// makes the doll up and turns her hair's hue; the game goes to the background, the activity saves
// its state (the look, asked for from another thread while the game thread lives) and the
// activity is destroyed. The state goes to the file RestoreTheLook reads in a JVM of its own.
public class KeepTheLook {
    /** The look's text, as the activity kept it; "" before the game has published one. */
    static String kept() {
        byte[] look = AppActivity.nativeKeptLook();
        return look == null ? "" : new String(look, StandardCharsets.US_ASCII);
    }

    @Test
    public void theLookChosenInPlayIsWhatTheActivityKeeps() throws Exception {
        Path data = Files.createTempDirectory("glimmerloft-data");
        AppActivity.dataDir = data.toString();
        PlayDriver.captureLog();
        AtomicInteger result = new AtomicInteger(-1);
        Thread sdl = new Thread(() -> result.set(PlayDriver.runMain(PlayDriver.arguments(data.toString()))), "SDLThread");
        sdl.start();

        // The music button of the main menu, once it is up; every tap toggles, so one that lands.
        boolean silent = false;
        for (int i = 0; i < 100 && !silent; ++i) {
            PlayDriver.tapAt(705, 61.1f);
            if (!PlayDriver.frames(30)) Thread.sleep(50);
            silent = kept().contains(" Sound_flag=0 ");
        }
        assertTrue("the sound never went off: " + kept(), silent);

        // Play, Make-up; once the scene is in, hairstyle 3 from the open strip and a tap on the hue bar.
        assertTrue("no option screen", PlayDriver.tapUntil(180, 470, "w=", 1));
        assertTrue("no make-up scene", PlayDriver.tapUntil(317, 352, "w=", 2));
        assertTrue(PlayDriver.frames(210));
        assertTrue("no hairstyle", PlayDriver.tapUntil(712, 608, "onOptionButtonCallback tag : ", 1));
        assertTrue(PlayDriver.frames(60));
        assertTrue(PlayDriver.tapAt(55, 520));
        assertTrue("the hue never changed: " + kept(),
                PlayDriver.eventually(() -> kept().contains(" HairNo=3 ") && !kept().contains(" Hairpercent=0 "), 5000));

        // The player leaves; Android saves the activity's state, then destroys it.
        assertTrue(PlayDriver.appEvent("background"));
        assertTrue(PlayDriver.frames(2));
        byte[] state = AppActivity.nativeKeptLook();
        assertNotNull(state);
        Files.write(Paths.get(System.getProperty("glimmerloft.keptLook")), state);
        assertTrue(PlayDriver.appEvent("terminate"));
        sdl.join(20000);
        assertTrue("the game outlived its activity", !sdl.isAlive());
        assertEquals(0, result.get());
        PlayDriver.deleteTree(data);
    }
}
