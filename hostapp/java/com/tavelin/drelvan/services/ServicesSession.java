// ServicesSession.java: the services token while the player is signed in, for the play socket's hello.
package com.tavelin.drelvan.services;

/** Thread-safe; null while signed out. */
public interface ServicesSession {
    String token();
}
