// HostMessage.h: the numbered messages the module sends to the host application.
#pragma once

// Only the number travels; the names are for readers of the code.
enum HostMessage {
    HOST_VS_SCENE_ENTERED = 50,
    HOST_VS_WORD_SOLVED = 54,
    HOST_VS_REMATCH = 55,
    HOST_VS_LEAVE = 56,
    HOST_VS_SCENE_ENTERING = 58,
    HOST_VS_WORD = 60,
    HOST_VS_CATEGORY = 61,
    HOST_VS_KEY = 62,
    HOST_SNAPSHOT_SAVE = 71,  // text message
    HOST_SIGNED_IN_SEEN = 72,
    HOST_MORE_GAME_CHOSEN = 98,  // text message
    HOST_OPEN_VIDEO_PAGE = 99,
    HOST_SHARE = 101,
    HOST_OPEN_SOCIAL_PAGE = 102,
    HOST_OPEN_REVIEW = 103,
    HOST_MORE_GAMES = 104,
    HOST_SIGN_IN = 105,
    HOST_SIGN_OUT = 106,
    HOST_GAME_MENU_OPENED = 108,
    HOST_VS_INVITATIONS = 110,
    HOST_EVENT = 112,
    HOST_VS_MATCH_TIMEOUT = 115,
    HOST_VS_RECORD = 117,
    HOST_SUBMIT_SCORE = 118,
    HOST_SHOW_INFO = 119,
    HOST_SHOW_ACHIEVEMENTS = 120,
    HOST_SHOW_LEADERBOARDS = 121,
    HOST_MAIN_MENU_SHOWN = 123,
    HOST_FULL_SCREEN_ENTERED = 124,
    HOST_EXIT_NOTICE_SHOWN = 125,
    HOST_OVERLAY_CLOSED = 126,
    HOST_AD_BREAK = 127,
};
