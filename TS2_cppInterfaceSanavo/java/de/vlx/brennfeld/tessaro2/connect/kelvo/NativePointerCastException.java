package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Raised by the native library for a null, unknown or wrong-class handle. */
public class NativePointerCastException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public NativePointerCastException(String message) {
        super(message);
    }
}
