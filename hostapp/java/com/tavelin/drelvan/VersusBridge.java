// VersusBridge.java: the versus client's way into the game: callbacks through the queue, the
// status line and the typed line through the engine.
package com.tavelin.drelvan;

import com.tavelin.drelvan.versus.GameSide;

/** Runs on the versus client's thread; everything it does reaches the engine thread through the queue. */
public final class VersusBridge implements GameSide {
    private final DesktopHost host;

    public VersusBridge(DesktopHost host) {
        this.host = host;
    }

    @Override
    public boolean signIn() {
        return host.signInForVersus();
    }

    @Override
    public void acceptedInvitation() {
        CallbackQueue.post(DrelVan::doneGooPlayAcceptInvite);
    }

    @Override
    public void roomMessage(byte[] message) {
        CallbackQueue.post(a -> a.doneGooPlayMessage(message));
    }

    @Override
    public void opponent(int wins, int losses, byte[] nation, byte[] name) {
        CallbackQueue.post(a -> {
            a.doneGooPlayEnemyWinLose(wins, losses);
            a.doneGooPlayEnemyNation(nation);
            a.doneGooPlayOtherName(name);
        });
    }

    @Override
    public void status(String text) {
        HostLog.info("status: " + text);
        CallbackQueue.postTask(() -> GameWindow.showStatus(text));
    }

    @Override
    public void askText(String prompt, int maxLength) {
        CallbackQueue.postTask(() -> GameWindow.askText(prompt, maxLength));
    }
}
