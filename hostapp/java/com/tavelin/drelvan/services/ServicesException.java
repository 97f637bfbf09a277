// ServicesException.java: a call to the game services that did not succeed.
package com.tavelin.drelvan.services;

/** {@code status} is the HTTP status, 0 when the server could not be reached at all. */
public final class ServicesException extends Exception {
    private static final long serialVersionUID = 1L;
    public final int status;

    public ServicesException(String message, int status) {
        super(message);
        this.status = status;
    }
}
