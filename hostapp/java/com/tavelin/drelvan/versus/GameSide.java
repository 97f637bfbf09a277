// GameSide.java: what the versus client asks of the host it serves (the game's callbacks, the
// status line), so it can run against the real module or a test's recorder.
package com.tavelin.drelvan.versus;

public interface GameSide {
    /** Signs the player in for versus; true when a sign-in has started whose token the hello should wait for. */
    boolean signIn();

    /** Reports an accepted invitation: the only way the game enters a match. */
    void acceptedInvitation();

    /** A byte message of the room for doneGooPlayMessage. */
    void roomMessage(byte[] message);

    /** The opponent's record, nation and name. */
    void opponent(int wins, int losses, byte[] nation, byte[] name);

    /** A line for the player (the window's status line), "" to clear it. */
    void status(String text);

    /** Asks the player to type a line (an invitation code); the answer comes to the client's {@code typed}. */
    void askText(String prompt, int maxLength);
}
