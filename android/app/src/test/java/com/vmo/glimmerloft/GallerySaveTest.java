package com.vmo.glimmerloft;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.TimeZone;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.Test;

public class GallerySaveTest {
    private static final byte[] JPEG = {(byte) 0xFF, (byte) 0xD8, (byte) 0xFF, (byte) 0xE0, 1, 2, 3, (byte) 0xFF, (byte) 0xD9};
    private static final GalleryPlace PLACE = GalleryPlace.forSave(34, 0, 1, TimeZone.getTimeZone("UTC"));

    // A gallery that keeps what it is asked, and fails at the steps it is told to.
    static final class Gallery implements GallerySave.Gallery<String> {
        final Set<String> failAt = new HashSet<>();
        final List<String> steps = new ArrayList<>();
        final ByteArrayOutputStream written = new ByteArrayOutputStream();

        Gallery(String... failing) {
            failAt.addAll(Arrays.asList(failing));
        }

        private void step(String name) throws IOException {
            steps.add(name);
            if (failAt.contains(name)) throw new IOException(name + " failed");
        }

        @Override
        public String begin(GalleryPlace place) throws IOException {
            step("begin");
            return place.displayName;
        }

        @Override
        public OutputStream open(String entry) throws IOException {
            step("open");
            return new OutputStream() {
                int n;

                @Override
                public void write(int b) throws IOException {
                    if (failAt.contains("write") && ++n > 3) throw new IOException("disk full");
                    written.write(b);
                }
            };
        }

        @Override
        public void publish(String entry) throws IOException {
            step("publish");
        }

        @Override
        public void discard(String entry) {
            steps.add("discard");
            if (failAt.contains("discard")) throw new IllegalStateException("cannot discard");
        }
    }

    static final class Reports implements SaveReport.Receiver {
        final List<Boolean> outcomes = new ArrayList<>();
        String problem;

        @Override
        public synchronized void saved(boolean ok, String why) {
            outcomes.add(ok);
            problem = why;
        }
    }

    private static GallerySave.Source bytes(byte[] data) {
        return () -> new ByteArrayInputStream(data);
    }

    @Test
    public void aWholePictureIsCopiedPublishedAndReportedOnce() {
        Gallery gallery = new Gallery();
        Reports reports = new Reports();
        assertTrue(GallerySave.run(bytes(JPEG), PLACE, gallery, new SaveReport(reports)));
        assertArrayEquals(JPEG, gallery.written.toByteArray());
        assertEquals(Arrays.asList("begin", "open", "publish"), gallery.steps);
        assertEquals(Arrays.asList(true), reports.outcomes);
        assertEquals(null, reports.problem);
    }

    @Test
    public void everyFailureReportsFalseOnceAndLeavesNoEntryBehind() {
        final GallerySave.Source missing = () -> {
            throw new FileNotFoundException("my_image.jpg");
        };
        final GallerySave.Source noMemory = () -> {
            throw new OutOfMemoryError("no room");
        };
        final Object[][] cases = {
            // the source, the steps that fail, the steps the gallery saw
            {bytes(JPEG), new String[] {"begin"}, Arrays.asList("begin")},
            {bytes(JPEG), new String[] {"open"}, Arrays.asList("begin", "open", "discard")},
            {bytes(JPEG), new String[] {"write"}, Arrays.asList("begin", "open", "discard")},
            {bytes(JPEG), new String[] {"publish"}, Arrays.asList("begin", "open", "publish", "discard")},
            // A discard that throws too still gives the one report.
            {bytes(JPEG), new String[] {"publish", "discard"}, Arrays.asList("begin", "open", "publish", "discard")},
            // Nothing to copy: the gallery is not touched.
            {missing, new String[0], Arrays.asList()},
            {noMemory, new String[0], Arrays.asList()},
            {bytes(new byte[0]), new String[0], Arrays.asList()},
            {bytes(new byte[] {(byte) 0xFF}), new String[0], Arrays.asList()},
            {bytes("PNG!".getBytes(StandardCharsets.US_ASCII)), new String[0], Arrays.asList()},
        };
        for (Object[] c : cases) {
            Gallery gallery = new Gallery((String[]) c[1]);
            Reports reports = new Reports();
            String what = Arrays.toString((String[]) c[1]) + " " + c[2];
            assertFalse(what, GallerySave.run((GallerySave.Source) c[0], PLACE, gallery, new SaveReport(reports)));
            assertEquals(what, Arrays.asList(false), reports.outcomes);
            assertEquals(what, c[2], gallery.steps);
            assertTrue(what, reports.problem != null && !reports.problem.isEmpty());
        }
    }

    // The game's way of writing the picture: a new file put in place of the old one.
    private static void writeInPlace(Path picture, byte[] bytes) throws IOException {
        Path next = Files.createTempFile(picture.getParent(), "next", ".tmp");
        Files.write(next, bytes);
        Files.move(next, picture, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    @Test
    public void aSaveCopiesThePictureTheFileHeldWhenItWasAskedFor() throws IOException {
        // The next capture's picture lands in the file before the copy's thread gets to read it.
        Path dir = Files.createTempDirectory("gallery-save");
        Path picture = dir.resolve("my_image.jpg");
        byte[] second = Arrays.copyOf(JPEG, JPEG.length + 1);
        second[JPEG.length] = 7;
        writeInPlace(picture, JPEG);
        GallerySave.Source first = GallerySave.pictureAt(picture.toFile());
        writeInPlace(picture, second);
        GallerySave.Source next = GallerySave.pictureAt(picture.toFile());
        Files.delete(picture);

        Gallery gallery = new Gallery();
        Reports reports = new Reports();
        assertTrue(GallerySave.run(first, PLACE, gallery, new SaveReport(reports)));
        assertArrayEquals(JPEG, gallery.written.toByteArray());
        Gallery nextGallery = new Gallery();
        assertTrue(GallerySave.run(next, PLACE, nextGallery, new SaveReport(reports)));
        assertArrayEquals(second, nextGallery.written.toByteArray());
        assertEquals(Arrays.asList(true, true), reports.outcomes);

        // No picture at all: the save fails when it is copied, with the reason, and only once.
        GallerySave.Source missing = GallerySave.pictureAt(new File(dir.toFile(), "my_image.jpg"));
        Gallery untouched = new Gallery();
        Reports failed = new Reports();
        assertFalse(GallerySave.run(missing, PLACE, untouched, new SaveReport(failed)));
        assertEquals(Arrays.asList(false), failed.outcomes);
        assertTrue(failed.problem, failed.problem.contains("my_image.jpg"));
        assertEquals(Arrays.asList(), untouched.steps);
        Files.delete(dir);
    }

    @Test
    public void aReportComesThroughOnceHoweverManyThreadsReport() throws InterruptedException {
        AtomicInteger heard = new AtomicInteger();
        SaveReport report = new SaveReport((ok, why) -> heard.incrementAndGet());
        CountDownLatch go = new CountDownLatch(1);
        List<Thread> threads = new ArrayList<>();
        AtomicInteger won = new AtomicInteger();
        for (int i = 0; i < 8; ++i) {
            final boolean ok = i % 2 == 0;
            Thread t = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                if (report.report(ok, "x")) won.incrementAndGet();
            });
            threads.add(t);
            t.start();
        }
        go.countDown();
        for (Thread t : threads) t.join();
        assertEquals(1, heard.get());
        assertEquals(1, won.get());
        assertTrue(report.reported());
    }

    @Test
    public void eachSaveGetsANameOfItsOwnAndTheFolderOfItsAndroidVersion() {
        TimeZone utc = TimeZone.getTimeZone("UTC");
        GalleryPlace old = GalleryPlace.forSave(28, 1798127111123L, 1, utc);
        assertFalse(old.mediaStore);
        assertEquals("glimmerloft", old.picturesSubfolder);
        assertEquals(null, old.relativePath);
        assertEquals("glimmerloft_20261224_154511_123_1.jpg", old.displayName);

        GalleryPlace scoped = GalleryPlace.forSave(29, 1798127111123L, 2, utc);
        assertTrue(scoped.mediaStore);
        assertEquals("Pictures/glimmerloft", scoped.relativePath);
        assertEquals(null, scoped.picturesSubfolder);
        // The same millisecond, the next save: another name.
        assertEquals("glimmerloft_20261224_154511_123_2.jpg", scoped.displayName);
        assertFalse(GalleryPlace.forSave(21, 0, 1, utc).mediaStore);
        assertTrue(GalleryPlace.forSave(34, 0, 1, utc).mediaStore);
    }
}
