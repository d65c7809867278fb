// The game's calls to the Android activity and the activity's one call back.
// Each call names a static Java method of the activity by class path, name and signature and goes
// through the engine's platform bridge; the installed port (real JNI on Android, a stand-in on
// desktop) does the lookup and the call. A method the activity lacks makes the call do nothing.
// It holds no state and never waits for the activity. The gallery report only logs and shows a
// message box; it touches no game state. The exported JNI symbol (built wherever JNI headers are)
// may be called on any of the activity's threads: it only queues the report, which then runs here
// on the game thread, so the log and the message box are never used from two threads at once.
#pragma once

class NativeInterface {
public:
    NativeInterface() = default;
    virtual ~NativeInterface() = default;

    // The activity class every call is looked up on, and its three static methods.
    static constexpr const char* kActivityClass = "com/vmo/glimmerloft/AppActivity";
    static constexpr const char* kOpenUrlMethod = "OpenURL";
    static constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)V";
    static constexpr const char* kSaveMethod = "saveImageToLibrary";
    static constexpr const char* kSaveSignature = "()V";
    static constexpr const char* kShareMethod = "OpenShareActivityWithScore";
    static constexpr const char* kShareSignature = "(J)V";
    // The picture in the writable directory that the activity copies into the gallery or shares.
    static constexpr const char* kPictureFile = "my_image.jpg";

    // Opens a link outside the game (logged first); a null URL is logged and not sent.
    static void OpenURL(const char* url);
    // Asks the activity to copy the saved picture into the gallery; it reports back later.
    static void SaveImageToGallery();
    // Opens the share dialog for the saved picture; the score goes as a 64-bit integer,
    // truncated toward zero.
    static void OpenShareActivityWithScore(float score);
    // The activity's report of a gallery copy: logs the flag and tells the player the outcome
    // (only logs while the stage shuts down). Game thread only.
    static void nativeImageDownloaded(bool copied);
};
