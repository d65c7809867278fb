package com.vmo.glimmerloft;

import android.Manifest;
import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.media.MediaScannerConnection;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.Environment;
import android.provider.MediaStore;
import android.util.Log;

import androidx.annotation.RequiresApi;
import androidx.core.content.FileProvider;

import org.libsdl.app.SDLActivity;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Queue;
import java.util.TimeZone;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The game's activity: SDL's activity runs the native library (its SDL_main on SDL's thread) and
 * this class answers the library's three static calls. Each call returns at once and never throws;
 * what it may open, where a save goes and what a share carries are decided by the plain classes
 * beside it (Links, GalleryPlace, GallerySave, PictureShare), so only the Android calls are here.
 * The look of the doll goes into the saved instance state, so a game the system ends in the
 * background comes back as the player left it. The gallery copy works on the application's
 * context: it may finish after this activity is gone.
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "glimmerloft";
    private static final int SAVE_PERMISSION_REQUEST = 0x6c66;
    private static final AtomicInteger saves = new AtomicInteger();
    // Pictures of saves waiting for the storage permission, one per request, oldest first; kept
    // for the process, since the answer may come to an activity the system made anew.
    private static final Queue<GallerySave.Source> awaitingPermission = new ConcurrentLinkedQueue<>();

    private static final String LOOK_STATE = "glimmerloft.look";

    /** The library's answer to a gallery save: shows the player the outcome. */
    public static native void nativeImageDownloaded(boolean ok);

    /** The doll's look as the library keeps it (a short text, see docs/android.md); null before a run. */
    private static native byte[] nativeKeptLook();

    /** Hands a kept look to the library; the next SDL_main starts with it, or refuses it and logs why. */
    private static native void nativeRestoreLook(byte[] look);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // The libraries are loaded now and SDL_main starts only once the surface is ready.
        byte[] look = savedInstanceState != null ? savedInstanceState.getByteArray(LOOK_STATE) : null;
        if (look == null) return;
        try {
            nativeRestoreLook(look);
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "the library is not loaded; the kept look is dropped");
        }
    }

    @Override
    protected void onSaveInstanceState(Bundle outState) {
        super.onSaveInstanceState(outState);
        try {
            byte[] look = nativeKeptLook();
            if (look != null) outState.putByteArray(LOOK_STATE, look);
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "the library is not loaded; no look is kept");
        }
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_mixer", "glimmerloft"};
    }

    private static AppActivity running() {
        return (AppActivity) mSingleton;
    }

    /** Opens a web or store page outside the game, on the UI thread; refused links are logged. */
    public static void OpenURL(final String url) {
        final AppActivity activity = running();
        if (activity == null || !Links.mayOpen(url)) {
            Log.w(TAG, "OpenURL: not opened: " + url);
            return;
        }
        activity.runOnUiThread(() -> activity.view(url));
    }

    private boolean gone() {
        return isFinishing() || isDestroyed();
    }

    private void view(String url) {
        if (gone()) return;
        for (String link : Links.candidates(url)) {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(link)));
                return;
            } catch (ActivityNotFoundException | SecurityException e) {
                Log.w(TAG, "OpenURL: nothing here opens " + link);
            }
        }
    }

    /** Copies the game's picture into the gallery on a worker thread, then reports once. */
    public static void saveImageToLibrary() {
        final AppActivity activity = running();
        if (activity == null) {
            nativeImageDownloaded(false);
            return;
        }
        final Context app = activity.getApplicationContext();
        // Taken now: the game writes its next picture under the same name once this returns.
        final GallerySave.Source picture = GallerySave.pictureAt(new File(app.getFilesDir(), PictureShare.FILE));
        // Before Android 10 the public Pictures folder needs the storage permission, asked for at the first save.
        if (Build.VERSION.SDK_INT >= 23 && Build.VERSION.SDK_INT < GalleryPlace.SCOPED_STORAGE_SDK
                && app.checkSelfPermission(Manifest.permission.WRITE_EXTERNAL_STORAGE)
                        != PackageManager.PERMISSION_GRANTED) {
            awaitingPermission.add(picture);
            activity.runOnUiThread(() -> {
                if (activity.gone()) {
                    awaitingPermission.remove(picture);
                    nativeImageDownloaded(false);
                } else {
                    activity.requestPermissions(new String[] {Manifest.permission.WRITE_EXTERNAL_STORAGE},
                            SAVE_PERMISSION_REQUEST);
                }
            });
            return;
        }
        startSave(app, picture);
    }

    @Override
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {
        super.onRequestPermissionsResult(requestCode, permissions, grantResults);
        if (requestCode != SAVE_PERMISSION_REQUEST) return;
        final GallerySave.Source picture = awaitingPermission.poll();
        if (picture == null) return;
        boolean granted = grantResults.length > 0 && grantResults[0] == PackageManager.PERMISSION_GRANTED;
        if (granted) startSave(getApplicationContext(), picture);
        else nativeImageDownloaded(false);
    }

    // Everything here holds the application's context, never the activity: the copy may finish
    // after the activity is destroyed.
    private static void startSave(final Context app, final GallerySave.Source source) {
        final GalleryPlace place = GalleryPlace.forSave(Build.VERSION.SDK_INT, System.currentTimeMillis(),
                saves.incrementAndGet(), TimeZone.getDefault());
        final SaveReport report = new SaveReport((ok, problem) -> {
            if (!ok) Log.w(TAG, "saveImageToLibrary: " + problem);
            nativeImageDownloaded(ok);
        });
        try {
            new Thread(() -> {
                if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) GallerySave.run(source, place, new MediaStoreGallery(app), report);
                else GallerySave.run(source, place, new PicturesFolderGallery(app), report);
            }, "glimmerloft-save").start();
        } catch (RuntimeException | Error e) {
            report.report(false, "no thread for the save: " + e);
        }
    }

    // Android 10 and later: a MediaStore entry, pending (hidden) until the picture is written.
    @RequiresApi(Build.VERSION_CODES.Q)
    private static final class MediaStoreGallery implements GallerySave.Gallery<Uri> {
        private final ContentResolver resolver;

        MediaStoreGallery(Context app) {
            resolver = app.getContentResolver();
        }

        @Override
        public Uri begin(GalleryPlace place) throws IOException {
            ContentValues values = new ContentValues();
            values.put(MediaStore.MediaColumns.DISPLAY_NAME, place.displayName);
            values.put(MediaStore.MediaColumns.MIME_TYPE, PictureShare.MIME_TYPE);
            values.put(MediaStore.MediaColumns.RELATIVE_PATH, place.relativePath);
            values.put(MediaStore.MediaColumns.IS_PENDING, 1);
            Uri uri = resolver.insert(MediaStore.Images.Media.getContentUri(MediaStore.VOLUME_EXTERNAL_PRIMARY), values);
            if (uri == null) throw new IOException("MediaStore made no entry for " + place.displayName);
            return uri;
        }

        @Override
        public OutputStream open(Uri entry) throws IOException {
            return resolver.openOutputStream(entry);
        }

        @Override
        public void publish(Uri entry) throws IOException {
            ContentValues values = new ContentValues();
            values.put(MediaStore.MediaColumns.IS_PENDING, 0);
            if (resolver.update(entry, values, null, null) != 1) throw new IOException("MediaStore kept " + entry + " pending");
        }

        @Override
        public void discard(Uri entry) {
            resolver.delete(entry, null, null);
        }
    }

    // Before Android 10: a file in the public Pictures folder, announced to the media scanner.
    private static final class PicturesFolderGallery implements GallerySave.Gallery<File> {
        private final Context app;

        PicturesFolderGallery(Context app) {
            this.app = app;
        }

        @Override
        public File begin(GalleryPlace place) throws IOException {
            File folder = new File(Environment.getExternalStoragePublicDirectory(Environment.DIRECTORY_PICTURES),
                    place.picturesSubfolder);
            if (!folder.isDirectory() && !folder.mkdirs()) throw new IOException("cannot make " + folder);
            File file = new File(folder, place.displayName);
            if (!file.createNewFile()) throw new IOException(file + " exists already");
            return file;
        }

        @Override
        public OutputStream open(File entry) throws IOException {
            return new FileOutputStream(entry);
        }

        @Override
        public void publish(File entry) {
            MediaScannerConnection.scanFile(app, new String[] {entry.getPath()},
                    new String[] {PictureShare.MIME_TYPE}, null);
        }

        @Override
        public void discard(File entry) {
            if (!entry.delete()) Log.w(TAG, "saveImageToLibrary: could not remove " + entry);
        }
    }

    /** Opens the share dialog for the game's picture; the score is not shown. */
    public static void OpenShareActivityWithScore(long score) {
        final AppActivity activity = running();
        if (activity == null) {
            Log.w(TAG, "OpenShareActivityWithScore: no activity");
            return;
        }
        activity.runOnUiThread(activity::share);
    }

    private void share() {
        if (gone()) return;
        try {
            File picture = new File(getFilesDir(), PictureShare.FILE);
            Uri uri = FileProvider.getUriForFile(this, PictureShare.authority(getPackageName()), picture);
            Intent send = new Intent(PictureShare.ACTION).setType(PictureShare.MIME_TYPE)
                    .putExtra(Intent.EXTRA_STREAM, uri).addFlags(PictureShare.GRANT_FLAGS);
            send.setClipData(ClipData.newRawUri(null, uri));
            startActivity(Intent.createChooser(send, PictureShare.CHOOSER_TITLE));
        } catch (RuntimeException e) {
            Log.w(TAG, "OpenShareActivityWithScore: " + e);
        }
    }
}
