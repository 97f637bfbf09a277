// FlatJson.java: the play socket's control messages: one flat JSON object of strings, numbers and
// booleans.
package com.tavelin.drelvan.versus;

import java.util.LinkedHashMap;
import java.util.Map;

/** Writes and reads flat objects only; anything nested or malformed is refused, never guessed at. */
public final class FlatJson {
    private final String text;
    private int at;

    private FlatJson(String text) {
        this.text = text;
    }

    /** An object of the given key, value pairs (values: String, Number or Boolean), in order. */
    public static String object(Object... pairs) {
        StringBuilder out = new StringBuilder("{");
        for (int i = 0; i + 1 < pairs.length; i += 2) {
            if (i > 0) out.append(',');
            quote(out, (String) pairs[i]);
            out.append(':');
            Object value = pairs[i + 1];
            if (value instanceof String) {
                quote(out, (String) value);
            } else {
                out.append(value);
            }
        }
        return out.append('}').toString();
    }

    /** The object's members (String, Long or Boolean values); IllegalArgumentException when malformed. */
    public static Map<String, Object> parse(String text) {
        FlatJson reader = new FlatJson(text);
        reader.space();
        Map<String, Object> members = reader.members();
        reader.space();
        if (reader.at != text.length()) throw reader.bad("text after the object");
        return members;
    }

    private static void quote(StringBuilder out, String s) {
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        out.append('"');
    }

    private Map<String, Object> members() {
        Map<String, Object> members = new LinkedHashMap<>();
        expect('{');
        space();
        if (peek() == '}') {
            at++;
            return members;
        }
        while (true) {
            space();
            String key = string();
            space();
            expect(':');
            space();
            members.put(key, value());
            space();
            char c = next();
            if (c == '}') return members;
            if (c != ',') throw bad("',' or '}' expected");
        }
    }

    private Object value() {
        char c = peek();
        if (c == '"') return string();
        if (text.startsWith("true", at)) {
            at += 4;
            return Boolean.TRUE;
        }
        if (text.startsWith("false", at)) {
            at += 5;
            return Boolean.FALSE;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        throw bad("a string, number or boolean expected");
    }

    private Long number() {
        int start = at;
        if (peek() == '-') at++;
        while (at < text.length() && Character.isDigit(text.charAt(at))) at++;
        try {
            return Long.parseLong(text.substring(start, at));
        } catch (NumberFormatException e) {
            throw bad("a whole number expected");
        }
    }

    private String string() {
        expect('"');
        StringBuilder out = new StringBuilder();
        while (true) {
            char c = next();
            if (c == '"') return out.toString();
            if (c < 0x20) throw bad("a control character in a string");
            if (c != '\\') {
                out.append(c);
                continue;
            }
            char e = next();
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.append(e);
                    break;
                case 'b':
                    out.append('\b');
                    break;
                case 'f':
                    out.append('\f');
                    break;
                case 'n':
                    out.append('\n');
                    break;
                case 'r':
                    out.append('\r');
                    break;
                case 't':
                    out.append('\t');
                    break;
                case 'u':
                    if (at + 4 > text.length()) throw bad("a short \\u escape");
                    try {
                        out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                    } catch (NumberFormatException ex) {
                        throw bad("a bad \\u escape");
                    }
                    at += 4;
                    break;
                default:
                    throw bad("an unknown escape");
            }
        }
    }

    private void space() {
        while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) at++;
    }

    private char peek() {
        return at < text.length() ? text.charAt(at) : '\0';
    }

    private char next() {
        if (at >= text.length()) throw bad("the text ends early");
        return text.charAt(at++);
    }

    private void expect(char c) {
        if (next() != c) throw bad("'" + c + "' expected");
    }

    private IllegalArgumentException bad(String what) {
        return new IllegalArgumentException(what + " at " + at);
    }
}
