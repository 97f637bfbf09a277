// GameWindow.java: the host's part of the game window: the function keys the engine passes on, its
// status line and its typed line.
package com.tavelin.drelvan;

import com.tavelin.drelvan.versus.VersusClient;

/**
 * The engine draws the window and hands over the function keys it does not use; the host answers
 * with a line of status text and, when it needs one, a typed line. The natives run on the engine
 * thread only: call them from work posted to {@link CallbackQueue}.
 */
public final class GameWindow {
    public static final String KEYS =
            "F1 keys  F2 quick match  F3 invite a friend  F4 join a friend's code  F5 stop matching";
    private static volatile VersusClient versus;

    private GameWindow() {}

    public static void attach(VersusClient client) {
        versus = client;
    }

    /** The engine's unused function key N (1 for F1); called on the engine thread. */
    public static void functionKey(int number) {
        VersusClient client = versus;
        if (client == null) {
            showStatus("Online versus needs a server (--server URL)");
            return;
        }
        switch (number) {
            case 1:
                showStatus(KEYS);
                break;
            case 2:
                client.quickMatch();
                break;
            case 3:
                client.invite();
                break;
            case 4:
                client.askForCode();
                break;
            case 5:
                client.cancel();
                break;
            default:
                break;
        }
    }

    /** The answer to {@link #askText}, "" when the player gave up; called on the engine thread. */
    public static void textEntered(String text) {
        VersusClient client = versus;
        if (client != null) client.typed(text);
    }

    /** Shows one line over the game ("" hides it). */
    public static native void showStatus(String text);

    /** Asks the player to type a line of at most maxLength characters. */
    public static native void askText(String prompt, int maxLength);
}
