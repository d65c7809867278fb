package com.vmo.glimmerloft.phone;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.vmo.glimmerloft.AppActivity;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.Test;

// The second half, in a new JVM as in the new process Android starts: the activity is made again
// with the state KeepTheLook saved. First with that state cut short, then far too long: the game
// refuses each (a log line) and shows the default doll; then, in the same process, with the state
// whole: the game comes back with the doll, her hue and the sound as the player left them.
public class RestoreTheLook {
    private static Thread start(Path data, byte[] state, AtomicInteger result) {
        AppActivity.nativeRestoreLook(state);  // as onCreate does, before SDL_main runs
        Thread sdl = new Thread(() -> result.set(PlayDriver.runMain(PlayDriver.arguments(data.toString()))), "SDLThread");
        sdl.start();
        return sdl;
    }

    @Test
    public void theKeptLookComesBackAndADamagedOneGivesTheDefaultDoll() throws Exception {
        byte[] state = Files.readAllBytes(Paths.get(System.getProperty("glimmerloft.keptLook")));
        String look = new String(state, StandardCharsets.US_ASCII);
        assertTrue(look, look.contains(" HairNo=3 ") && look.contains(" Sound_flag=0 "));
        Path data = Files.createTempDirectory("glimmerloft-data");
        PlayDriver.captureLog();
        AtomicInteger result = new AtomicInteger(-1);

        // Cut short, and far too long (the whole state with a megabyte after it).
        byte[][] damaged = {Arrays.copyOf(state, state.length - 5), Arrays.copyOf(state, state.length + (1 << 20))};
        String[] reasons = {"it is cut short: no end mark", "it is longer than 4096 bytes"};
        for (int i = 0; i < damaged.length; ++i) {
            Thread sdl = start(data, damaged[i], result);
            assertTrue("no refusal logged", PlayDriver.waitFor(
                    "look: the kept look is refused (" + reasons[i] + "); the default doll is shown", 1, 20000));
            assertTrue("no main menu", PlayDriver.tapUntil(175, 61, "OpenURL, str : ", i + 1));
            String shown = KeepTheLook.kept();
            assertTrue(shown, shown.contains(" HairNo=0 ") && shown.contains(" Hairpercent=0 ") && shown.contains(" Sound_flag=1 "));
            assertTrue("the back key did not end the game", PlayDriver.backUntilEnded(sdl));
            assertEquals(0, result.get());
        }

        Thread whole = start(data, state, result);
        assertTrue("no restore logged", PlayDriver.waitFor("look: the kept look is restored", 1, 20000));
        // Play, then the dress-up scene, which logs the hair's hue it restores.
        assertTrue("no main menu", PlayDriver.tapUntil(175, 61, "OpenURL, str : ", 3));
        assertTrue("no option screen", PlayDriver.tapUntil(180, 470, "w=", 1));
        assertTrue("no dress-up scene", PlayDriver.tapUntil(167, 924, "Hairpercent : ", 1));
        String hue = look.substring(look.indexOf(" Hairpercent=") + 13, look.indexOf(' ', look.indexOf(" Hairpercent=") + 1));
        assertTrue("the scene did not restore the hue " + hue, PlayDriver.waitFor("Hairpercent : " + hue + ".000000", 1, 1000));
        // The scene runs with the look as it was kept, every value of it.
        assertTrue(PlayDriver.frames(60));
        assertArrayEquals(state, AppActivity.nativeKeptLook());

        assertTrue(PlayDriver.appEvent("terminate"));
        whole.join(20000);
        assertTrue("the game outlived its activity", !whole.isAlive());
        assertEquals(0, result.get());
        PlayDriver.deleteTree(data);
    }
}
