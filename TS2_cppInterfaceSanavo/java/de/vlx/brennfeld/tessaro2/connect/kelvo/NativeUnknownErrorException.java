package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Raised by the native library for an error it has no message of its own for. */
public class NativeUnknownErrorException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public NativeUnknownErrorException(String message) {
        super(message);
    }
}
