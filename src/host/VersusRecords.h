// VersusRecords.h: the kinds of the records the bridge queues from the versus byte messages the
// host relays, and how a category travels in them.
#pragma once

namespace versus {

constexpr int kMatchReady = 200;
constexpr int kRecord201 = 201;
constexpr int kRecord203 = 203;
constexpr int kRoundStart = 205;
constexpr int kOpponentKey = 206;
constexpr int kOpponentWon = 208;
constexpr int kOpponentLeft = 209;
constexpr int kDefeat = 210;
constexpr int kMatchFailed = 211;
constexpr int kAgreement = 212;

// Categories travel as their code minus this offset.
constexpr int kCategoryOffset = 80;

}  // namespace versus
