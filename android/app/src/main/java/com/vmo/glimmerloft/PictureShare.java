package com.vmo.glimmerloft;

/**
 * What the share dialog is given for the game's picture, as plain data: the file the game writes
 * into the app's own files folder, the content provider that hands it out (its authority is the
 * application id plus ".fileprovider", as the manifest declares it), the type, and the one grant
 * the receiving app gets: read access to that one picture, nothing more. The values of the
 * Android constants are their documented ones, so the activity's intent and this data agree.
 */
public final class PictureShare {
    /** The picture the game writes, in the app's internal files folder. */
    public static final String FILE = "my_image.jpg";
    public static final String MIME_TYPE = "image/jpeg";
    /** Intent.ACTION_SEND. */
    public static final String ACTION = "android.intent.action.SEND";
    /** Intent.FLAG_GRANT_READ_URI_PERMISSION: the receiver may read the picture, not write it. */
    public static final int GRANT_FLAGS = 0x00000001;
    /** The chooser's title. */
    public static final String CHOOSER_TITLE = "Share";

    private PictureShare() {}

    /** The FileProvider authority for the app `applicationId`. */
    public static String authority(String applicationId) {
        return applicationId + ".fileprovider";
    }
}
