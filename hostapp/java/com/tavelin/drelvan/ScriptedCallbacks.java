// ScriptedCallbacks.java: a headless script's "host CALLBACK ARGS..." line as a native callback.
package com.tavelin.drelvan;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/**
 * Arguments are separated by spaces; a double-quoted argument may hold spaces or be empty ("").
 * Byte messages take numbers (-128..255) or single characters: {@code doneGooPlayMessage f 22 0 q 17}.
 * {@code doneLoadSnapshot} takes the rest of the line as it stands.
 */
public final class ScriptedCallbacks {
    private ScriptedCallbacks() {}

    /** The callback, or null (after logging why) when the command is not understood. */
    public static Consumer<DrelVan> parse(String command) {
        String line = command == null ? "" : command.strip();
        int space = line.indexOf(' ');
        String name = space < 0 ? line : line.substring(0, space);
        String rest = space < 0 ? "" : line.substring(space + 1).strip();
        try {
            return build(name, rest);
        } catch (IllegalArgumentException e) {
            HostLog.error("host command \"" + line + "\": " + e.getMessage());
            return null;
        }
    }

    private static Consumer<DrelVan> build(String name, String rest) {
        if (name.equals("doneLoadSnapshot")) return a -> a.doneLoadSnapshot(rest);
        List<String> args = tokens(rest);
        switch (name) {
            case "setCountryLang": {
                expect(args, 2);
                String nation = args.get(0);
                int language = number(args.get(1));
                return a -> a.setCountryLang(nation, language);
            }
            case "doneLoginCode": {
                expect(args, 1);
                boolean signedIn = flag(args.get(0));
                return a -> a.doneLoginCode(signedIn);
            }
            case "doneAppVersion": {
                expect(args, 2);
                return a -> a.doneAppVersion(args.get(0), args.get(1));
            }
            case "doneGooPlayMessage": {
                byte[] message = bytes(args);
                return a -> a.doneGooPlayMessage(message);
            }
            case "doneGooPlayOtherName": {
                expect(args, 1);
                byte[] bytes = args.get(0).getBytes(StandardCharsets.UTF_8);
                return a -> a.doneGooPlayOtherName(bytes);
            }
            case "doneGooPlayEnemyNation": {
                if (args.size() > 1) throw new IllegalArgumentException("expected at most one argument");
                byte[] bytes = (args.isEmpty() ? "" : args.get(0)).getBytes(StandardCharsets.UTF_8);
                return a -> a.doneGooPlayEnemyNation(bytes);
            }
            case "doneGooPlayEnemyWinLose": {
                expect(args, 2);
                int wins = number(args.get(0));
                int losses = number(args.get(1));
                return a -> a.doneGooPlayEnemyWinLose(wins, losses);
            }
            case "doneGooPlaySendMsg": {
                expect(args, 1);
                int kind = number(args.get(0));
                return a -> a.doneGooPlaySendMsg(kind);
            }
            case "doneGooPlayAcceptInvite": {
                expect(args, 0);
                return DrelVan::doneGooPlayAcceptInvite;
            }
            default:
                throw new IllegalArgumentException("unknown callback");
        }
    }

    static List<String> tokens(String text) {
        List<String> out = new ArrayList<>();
        int i = 0;
        while (i < text.length()) {
            char c = text.charAt(i);
            if (c == ' ' || c == '\t') {
                i++;
            } else if (c == '"') {
                int close = text.indexOf('"', i + 1);
                if (close < 0) throw new IllegalArgumentException("unclosed quote");
                out.add(text.substring(i + 1, close));
                i = close + 1;
            } else {
                int end = i;
                while (end < text.length() && text.charAt(end) != ' ' && text.charAt(end) != '\t') end++;
                out.add(text.substring(i, end));
                i = end;
            }
        }
        return out;
    }

    private static void expect(List<String> args, int count) {
        if (args.size() != count) {
            throw new IllegalArgumentException("expected " + count + " argument(s), got " + args.size());
        }
    }

    private static int number(String text) {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("not a number: " + text);
        }
    }

    private static boolean flag(String text) {
        if (text.equals("true") || text.equals("1")) return true;
        if (text.equals("false") || text.equals("0")) return false;
        throw new IllegalArgumentException("not true or false: " + text);
    }

    private static byte[] bytes(List<String> args) {
        byte[] out = new byte[args.size()];
        for (int i = 0; i < out.length; i++) {
            String arg = args.get(i);
            int value;
            if (arg.length() == 1 && !Character.isDigit(arg.charAt(0))) {
                value = arg.charAt(0);
            } else {
                value = number(arg);
            }
            if (value < -128 || value > 255) throw new IllegalArgumentException("not a byte: " + arg);
            out[i] = (byte) value;
        }
        return out;
    }
}
