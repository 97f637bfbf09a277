// ServicesException.java: a call to the game services that did not succeed.
package com.tavelin.drelvan.services;

/**
 * {@code status} is the HTTP status, 0 when the server could not be reached at all;
 * {@code retryAfterSeconds} is the server's Retry-After, -1 when it gave none.
 */
public final class ServicesException extends Exception {
    private static final long serialVersionUID = 1L;
    public final int status;
    public final long retryAfterSeconds;

    public ServicesException(String message, int status) {
        this(message, status, -1);
    }

    public ServicesException(String message, int status, long retryAfterSeconds) {
        super(message);
        this.status = status;
        this.retryAfterSeconds = retryAfterSeconds;
    }

    /** Unreachable, too many requests or a server fault: nothing was kept, and the same call may go again. */
    public boolean worthRetrying() {
        return status == 0 || status == 429 || status >= 500;
    }
}
