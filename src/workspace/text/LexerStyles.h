// Style numbers of the two lexers. The script lexer keeps its Pascal styles
// (inside [Code]) in a second block so both schemes can be shown at once.
#pragma once

namespace InnoStyle {
inline constexpr int Default = 0;
inline constexpr int Constant = 1;
inline constexpr int Identifier = 2;
inline constexpr int Section = 3;
inline constexpr int String = 4;
inline constexpr int Comment = 5;
inline constexpr int Key = 6;
inline constexpr int Preprocessor = 7;
inline constexpr int CompilerDirective = 8;
inline constexpr int Parameter = 9;
inline constexpr int Number = 10;
// Pascal style n of the [Code] section is PascalOffset + n.
inline constexpr int PascalOffset = 16;
}

namespace PascalStyle {
inline constexpr int Default = 0;
inline constexpr int Comment = 1;
inline constexpr int Constant = 2;
inline constexpr int Directive = 3;
inline constexpr int Key = 4;
inline constexpr int Number = 5;
inline constexpr int String = 6;
inline constexpr int Symbol = 7;
inline constexpr int Identifier = 8;
inline constexpr int Count = 9;
}
