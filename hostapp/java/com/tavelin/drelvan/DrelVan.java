// DrelVan.java: the activity's native callbacks into the game module (libdrelvan.so).
package com.tavelin.drelvan;

/**
 * The host's answers to the module. Call these only on the engine thread: post them through
 * {@link CallbackQueue}, which the engine loop drains once per frame.
 */
public class DrelVan {
    public native void setCountryLang(String nation, int language);

    public native void doneLoginCode(boolean signedIn);

    public native void doneAppVersion(String code, String name);

    public native void doneGooPlayMessage(byte[] message);

    public native void doneGooPlayOtherName(byte[] name);

    public native void doneGooPlayEnemyNation(byte[] nation);

    public native void doneGooPlayEnemyWinLose(int wins, int losses);

    public native void doneGooPlaySendMsg(int kind);

    public native void doneGooPlayAcceptInvite();

    public native void doneLoadSnapshot(String json);
}
