// NoticeTexts.h: the five notice texts in each of the sixteen languages the host may report.
#pragma once

#include <array>

using NoticeTable = std::array<const char*, 5>;

// The table for a language number: 1..15 pick a translation, anything else English.
const NoticeTable& noticeTableFor(int languageCode);
