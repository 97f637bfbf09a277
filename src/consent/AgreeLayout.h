// AgreeLayout.h: the agreement screen's pictures, tags and positions, in the order it is built.
// Positions are in the board's own coordinates (W, H: the board's content size).
#pragma once

#include "engine/core/Geometry.h"

namespace agreeLayout {

constexpr const char* kBoard = "agree/Board.png";
constexpr const char* kInBoard = "agree/InBoard.png";
constexpr const char* kServiceRow = "agree/CheckButton_Service.png";
constexpr const char* kPrivacyRow = "agree/CheckButton_Privacy.png";
constexpr const char* kLink = "agree/LinkButton.png";
constexpr const char* kOk = "agree/OkButton.png";
constexpr const char* kCheck = "agree/Check.png";

enum Tag { TAG_SERVICE_BOX = 0, TAG_PRIVACY_BOX = 1, TAG_SERVICE_LINK = 2, TAG_PRIVACY_LINK = 3, TAG_OK = 4 };

enum ZOrder { Z_BOARD = 0, Z_IN_BOARD = 0, Z_ROW = 1, Z_MENU = 2, Z_CHECK = 3 };

constexpr float kInBoardTopGap = 15;    // from the board's top edge
constexpr float kServiceRowDy = 75;     // above the board's middle
constexpr float kPrivacyRowDy = -15;    // below it
constexpr eng::Size kBoxArea(200, 70);  // the touch area of a tick box, from the rows' left edge
constexpr float kLinkRightGap = 20;     // from the rows' right edge
constexpr float kCheckDx = 30;          // tick mark from the rows' left edge
constexpr float kOkBottom = 10;

constexpr eng::Color3B kPressedTint(150, 150, 150);
constexpr eng::Color3B kDisabledTint(120, 120, 120);

}  // namespace agreeLayout
