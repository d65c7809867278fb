package com.vmo.glimmerloft;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The activity as the phone suite has it: it loads the game's library as the phone's activity
 * does, and its three static methods keep what they are given. A save copies the game's picture
 * from the data folder into the gallery folder on a thread of its own and reports from there.
 * The look goes out and comes back in through the same two native methods as on the phone.
 */
public class AppActivity {
    static {
        System.loadLibrary("glimmerloft");
    }

    public static volatile String dataDir, galleryDir;
    public static final List<String> urls = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> callers = Collections.synchronizedList(new ArrayList<>());
    public static final AtomicInteger saves = new AtomicInteger(), shares = new AtomicInteger();
    public static volatile String reporter;
    public static volatile long copiedBytes;

    public static void OpenURL(String url) {
        callers.add(Thread.currentThread().getName());
        urls.add(url);
    }

    public static void saveImageToLibrary() {
        final int n = saves.incrementAndGet();
        // Read in the call, as the phone's activity does: the next picture may be written after it.
        byte[] read = null;
        try {
            read = Files.readAllBytes(Paths.get(dataDir, "my_image.jpg"));
        } catch (IOException e) {
            System.err.println("AppActivity: the picture cannot be read: " + e);
        }
        final byte[] picture = read;
        new Thread(() -> {
            boolean ok = false;
            try {
                if (picture == null) throw new IOException("no picture");
                Path copy = Paths.get(galleryDir, "glimmerloft_" + n + ".jpg");
                Files.write(copy, picture, StandardOpenOption.CREATE_NEW);
                copiedBytes = Files.size(copy);
                ok = copiedBytes > 0;
            } catch (IOException e) {
                System.err.println("AppActivity: the copy failed: " + e);
            }
            reporter = Thread.currentThread().getName();
            nativeImageDownloaded(ok);
        }, "gallery-copy-" + n).start();
    }

    public static void OpenShareActivityWithScore(long score) {
        shares.incrementAndGet();
    }

    public static native void nativeImageDownloaded(boolean ok);

    // The look, as the phone's activity asks for it in onSaveInstanceState and hands it back in
    // onCreate; the tests call them where the activity would.
    public static native byte[] nativeKeptLook();

    public static native void nativeRestoreLook(byte[] look);
}
