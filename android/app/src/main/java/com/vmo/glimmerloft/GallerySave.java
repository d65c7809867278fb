package com.vmo.glimmerloft;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Copies the game's picture into the gallery and reports the outcome exactly once, whatever fails
 * on the way: the picture cannot be read or is not a JPEG, the gallery refuses the entry, the
 * copy breaks off, or anything throws. An entry that was begun and not finished is discarded, so
 * a failed save leaves no half picture in the gallery. The gallery itself (MediaStore, a folder)
 * is the caller's; this class knows only the order of the steps. It runs on the calling thread.
 */
public final class GallerySave {
    /** Opens the picture to copy. */
    public interface Source {
        InputStream open() throws IOException;
    }

    /** One gallery: an entry is begun (hidden where the platform can), written, then published. */
    public interface Gallery<E> {
        E begin(GalleryPlace place) throws IOException;

        OutputStream open(E entry) throws IOException;

        void publish(E entry) throws IOException;

        /** Removes an entry that was begun and will not be published; may fail quietly. */
        void discard(E entry);
    }

    private GallerySave() {}

    /**
     * The picture `file` holds now, read at once on the calling thread: the game writes its next
     * picture under the same name as soon as this call returns, and the copy, made later on a
     * thread of its own, must still be this save's. A file that cannot be read fails the save
     * when it is copied, with the reason, never here.
     */
    public static Source pictureAt(File file) {
        final byte[] bytes;
        try (InputStream in = new FileInputStream(file)) {
            ByteArrayOutputStream all = new ByteArrayOutputStream();
            byte[] buffer = new byte[64 * 1024];
            for (int got; (got = in.read(buffer)) > 0; ) all.write(buffer, 0, got);
            bytes = all.toByteArray();
        } catch (IOException | RuntimeException | OutOfMemoryError e) {
            final String why = e.getClass().getSimpleName() + ": " + e.getMessage();
            return () -> {
                throw new IOException(why);
            };
        }
        return () -> new ByteArrayInputStream(bytes);
    }

    /** Copies `source` into `gallery` at `place`; `report` hears the outcome once. True on success. */
    public static <E> boolean run(Source source, GalleryPlace place, Gallery<E> gallery, SaveReport report) {
        E entry = null;
        boolean published = false;
        String problem = "the save stopped for an unknown reason";
        try (InputStream in = source.open()) {
            byte[] head = new byte[2];
            int n = readFully(in, head);
            // The game writes a JPEG; anything else (an empty or foreign file) is not copied.
            if (n < 2 || (head[0] & 0xFF) != 0xFF || (head[1] & 0xFF) != 0xD8)
                throw new IOException("the picture is not a JPEG");
            entry = gallery.begin(place);
            if (entry == null) throw new IOException("the gallery made no entry");
            try (OutputStream out = gallery.open(entry)) {
                if (out == null) throw new IOException("the gallery gave nothing to write into");
                out.write(head);
                byte[] buffer = new byte[64 * 1024];
                for (int got; (got = in.read(buffer)) > 0; ) out.write(buffer, 0, got);
            }
            gallery.publish(entry);
            published = true;
        } catch (Throwable t) {
            problem = t.getClass().getSimpleName() + ": " + t.getMessage();
        } finally {
            if (!published && entry != null) {
                try {
                    gallery.discard(entry);
                } catch (Throwable ignored) {
                    // The report below matters more than a leftover entry.
                }
            }
            report.report(published, problem);
        }
        return published;
    }

    private static int readFully(InputStream in, byte[] into) throws IOException {
        int n = 0;
        while (n < into.length) {
            int got = in.read(into, n, into.length - n);
            if (got < 0) break;
            n += got;
        }
        return n;
    }
}
