package com.vmo.glimmerloft;

import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.Locale;
import java.util.TimeZone;

/**
 * Where one saved picture goes in the device's gallery and under which name. From Android 10 the
 * picture is a MediaStore entry with a relative path and a pending flag; before it, a file in the
 * public Pictures folder, in the game's folder there. Every place has a display name of its own:
 * the time of the save to the millisecond and a number counted up within the process, so two
 * saves in the same millisecond still differ. It only chooses; it writes nothing.
 */
public final class GalleryPlace {
    /** The game's folder in the gallery, as the player's message names it. */
    public static final String FOLDER = "glimmerloft";
    /** The first Android version (API level) with MediaStore's relative paths and pending entries. */
    public static final int SCOPED_STORAGE_SDK = 29;

    /** True from Android 10: insert into MediaStore with {@link #relativePath}, pending until written. */
    public final boolean mediaStore;
    /** "Pictures/glimmerloft" from Android 10; null before it. */
    public final String relativePath;
    /** The folder inside the public Pictures folder before Android 10; null from it on. */
    public final String picturesSubfolder;
    /** The picture's name in the gallery, ending in ".jpg". */
    public final String displayName;

    private GalleryPlace(boolean mediaStore, String displayName) {
        this.mediaStore = mediaStore;
        this.relativePath = mediaStore ? "Pictures/" + FOLDER : null;
        this.picturesSubfolder = mediaStore ? null : FOLDER;
        this.displayName = displayName;
    }

    /** The place for a save on `sdkInt` at `millis`, the `sequence`-th save of the process. */
    public static GalleryPlace forSave(int sdkInt, long millis, int sequence, TimeZone zone) {
        SimpleDateFormat stamp = new SimpleDateFormat("yyyyMMdd_HHmmss_SSS", Locale.ROOT);
        stamp.setTimeZone(zone);
        String name = FOLDER + "_" + stamp.format(new Date(millis)) + "_" + sequence + ".jpg";
        return new GalleryPlace(sdkInt >= SCOPED_STORAGE_SDK, name);
    }
}
