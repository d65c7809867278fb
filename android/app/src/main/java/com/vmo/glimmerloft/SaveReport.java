package com.vmo.glimmerloft;

import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The outcome of one gallery save, handed on exactly once: the first report goes to the
 * receiver, every later one is dropped, from whichever thread it comes. The game shows one
 * message per save request, so a save that both fails and is then reported again must not show two.
 */
public final class SaveReport {
    /** Who hears the outcome: ok is true when the picture is in the gallery; problem says why not. */
    public interface Receiver {
        void saved(boolean ok, String problem);
    }

    private final AtomicBoolean reported = new AtomicBoolean();
    private final Receiver receiver;

    public SaveReport(Receiver receiver) {
        this.receiver = receiver;
    }

    /** Hands the outcome on if none was yet; true when this call did. */
    public boolean report(boolean ok, String problem) {
        if (!reported.compareAndSet(false, true)) return false;
        receiver.saved(ok, ok ? null : problem);
        return true;
    }

    public boolean reported() {
        return reported.get();
    }
}
