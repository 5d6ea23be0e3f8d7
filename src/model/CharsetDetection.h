// Guessing the code page of a script that has no byte-order mark and is not
// UTF-8, with ICU's charset detector. Only a confident guess counts: a wrong
// one would show every non-ASCII character garbled.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace CharsetDetection {

// Below this ICU's guesses are mostly noise on short texts: a few Chinese
// words read as some Western code page.
inline constexpr int MinConfidence = 50;

// The code page (a name QStringDecoder knows) ICU finds for ABytes with at
// least AMinConfidence, or empty. Only the lines holding non-ASCII bytes are
// looked at, so a long script with a few comments in Japanese is recognised.
QByteArray DetectCodePage(QByteArrayView ABytes, int AMinConfidence = MinConfidence, int *AConfidence = nullptr);

// The ANSI code pages the converter knows, by their common names: GBK,
// Big5, Shift_JIS and windows-1252 first, then the others sorted.
QStringList KnownCodePages();

} // namespace CharsetDetection
