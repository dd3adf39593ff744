/*
 * Turns formula text into tokens, one for each Scan call. Reset copies the text into the fixed
 * buffer of the state and rewinds it, so it has to run before the first Scan. Scan skips blanks,
 * lets the Match functions measure the text at the current position, takes the longest match and
 * moves past it. The Match functions change no scanner state; numbers, names and strings are
 * decoded after the choice is made. GxGetParseState hands out one shared state, so a Reset on it
 * drops a scan still in progress.
 */
#include "grid/features/formula/scanner.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/packed_ref.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/state/library_state.h"

// Each row stands at the index equal to its kind, for example GX_TK_LT at 16, so a new kind needs
// its row at the same place as in the enum. The scanner does not read its spellings from here:
// they are repeated in MatchWordOperator and MatchOperator.
const GX_TOKEN_KIND_INFO FormulaTokenKinds[GX_TOKEN_KIND_COUNT] = {
    {GX_TK_SEMICOLON, ";", nullptr},
    {GX_TK_COLON, ":", nullptr},
    {GX_TK_COMMA, ",", nullptr},
    {GX_TK_QUESTION, "?", nullptr},
    {GX_TK_HASH, "#", nullptr},
    {GX_TK_BACKSLASH, "\\", nullptr},
    {GX_TK_PLUS, "+", nullptr},
    {GX_TK_MINUS, "-", nullptr},
    {GX_TK_STAR, "*", nullptr},
    {GX_TK_SLASH, "/", nullptr},
    {GX_TK_PERCENT, "%", nullptr},
    {GX_TK_BAR, "|", nullptr},
    {GX_TK_CARET, "^", nullptr},
    {GX_TK_AMP, "&", nullptr},
    {GX_TK_BANG, "!", "#NOT#"},
    {GX_TK_TILDE, "~", nullptr},
    {GX_TK_LT, "<", nullptr},
    {GX_TK_GT, ">", nullptr},
    {GX_TK_LPAREN, "(", nullptr},
    {GX_TK_RPAREN, ")", nullptr},
    {GX_TK_LBRACE, "{", nullptr},
    {GX_TK_RBRACE, "}", nullptr},
    {GX_TK_EQUALS, "=", nullptr},
    {GX_TK_POWER, "**", nullptr},
    {GX_TK_ANDAND, "&&", "#AND#"},
    {GX_TK_OROR, "||", "#OR#"},
    {GX_TK_SHL, "<<", nullptr},
    {GX_TK_SHR, ">>", nullptr},
    {GX_TK_LE, "<=", nullptr},
    {GX_TK_GE, ">=", nullptr},
    {GX_TK_NE, "!=", "<>"},
    {GX_TK_EQEQ, "==", nullptr},
    {GX_TK_DOTDOT, "..", nullptr},
    {GX_TK_CELL, "a cell name", nullptr},
    {GX_TK_NAME, "a cell or range name", nullptr},
    {GX_TK_FUNCTION, "a function name", nullptr},
    {GX_TK_STRING, "a string", nullptr},
    {GX_TK_NUMBER, "a number", nullptr},
    {GX_TK_HEX, "a hex number", nullptr},
    {GX_TK_COMMENT, "a comment", nullptr},
    {GX_TK_END, "the end of formula", nullptr},
    {GX_TK_ERROR, "an error", nullptr},
    {GX_TK_DOT, ".", nullptr},
    {GX_TK_ERROR_LITERAL, "??", nullptr},
};

// The state is made on the first call and kept in the library state; later calls return the same
// object, with the text and position its last user left.
GX_PARSE_STATE* GxGetParseState() {
  GX_LIBRARY_STATE* pLib = GXGetLibraryState();
  if (!pLib->m_pParseState) pLib->m_pParseState = new GX_PARSE_STATE;
  return static_cast<GX_PARSE_STATE*>(pLib->m_pParseState);
}

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
// The character must have passed IsHexDigit. Setting bit 0x20 folds upper case to lower: 'F'
// becomes 'f', which gives 102 - 97 + 10 = 15.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Match lengths of the scanner's rules at p (n characters left); 0 when the rule does not match.
int MatchNumber(const char* p, int n) {
  int i = 0;
  while (i < n && IsDigit(p[i]))
    i++;
  // After leading digits the fraction may be empty, so "12." matches with all 3 characters.
  if (i > 0) {
    if (i < n && p[i] == '.') {
      i++;
      while (i < n && IsDigit(p[i]))
        i++;
    }
  } else {
    // Without leading digits the point needs a digit right after it: ".5" is a number, while "."
    // and ".." are left to MatchOperator.
    if (n < 2 || p[0] != '.' || !IsDigit(p[1])) return 0;
    i = 1;
    while (i < n && IsDigit(p[i]))
      i++;
  }
  // Only a lower-case e starts an exponent, and only with digits after it.
  if (i < n && p[i] == 'e') {
    // A separate index looks ahead, and i follows only once a digit is found. "2e3" matches whole,
    // but "2e+" matches just the "2" and the rest is scanned again.
    int j = i + 1;
    if (j < n && (p[j] == '+' || p[j] == '-')) j++;
    if (j < n && IsDigit(p[j])) {
      while (j < n && IsDigit(p[j]))
        j++;
      i = j;
    }
  }
  return i;
}

int MatchHex(const char* p, int n) {
  // At least one digit must follow the prefix; a bare "0x" is refused here and MatchNumber takes
  // its "0".
  if (n < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X') || !IsHexDigit(p[2])) return 0;
  int i = 2;
  while (i < n && IsHexDigit(p[i]))
    i++;
  return i;
}

int MatchCell(const char* p, int n) {
  int i = 0;
  if (i < n && p[i] == '$') i++;
  int nLetters = 0;
  // Counts up to four letters, one more than allowed, so that "ABCD1" is refused as a whole
  // instead of being cut after three letters.
  while (i < n && IsLetter(p[i]) && nLetters < 4) {
    i++;
    nLetters++;
  }
  if (nLetters < 1 || nLetters > 3) return 0;
  if (i < n && p[i] == '$') i++;
  int nDigits = 0;
  while (i < n && IsDigit(p[i])) {
    i++;
    nDigits++;
  }
  return nDigits ? i : 0;
}

int MatchName(const char* p, int n) {
  if (n < 1 || !(IsLetter(p[0]) || p[0] == '_' || p[0] == '$')) return 0;
  int i = 1;
  // Points are accepted inside a name, so "a1.b2" first arrives in Scan as one piece and is split
  // there if it reads as a range.
  while (i < n && (IsLetter(p[i]) || IsDigit(p[i]) || p[i] == '_' || p[i] == '$' || p[i] == '.'))
    i++;
  return i;
}

int MatchFunction(const char* p, int n) {
  if (n < 2 || p[0] != '@') return 0;
  int i = 1;
  while (i < n && (IsLetter(p[i]) || IsDigit(p[i]) || p[i] == '@'))
    i++;
  return i > 1 ? i : 0;
}

int MatchString(const char* p, int n) {
  if (n < 1 || p[0] != '"') return 0;
  for (int i = 1; i < n; i++) {
    if (p[i] == '"') return i + 1;
    // Steps over the escaped character, so that \" does not end the string. The length returned on
    // a match counts both quotes.
    if (p[i] == '\\') i++;
  }
  return 0;  // unterminated
}

int MatchWordOperator(const char* p, int n, int& nKind) {
  static const struct {
    const char* psz;
    int nKind;
  } words[] = {{"#AND#", GX_TK_ANDAND}, {"#OR#", GX_TK_OROR}, {"#NOT#", GX_TK_BANG}};
  for (const auto& w : words) {
    const int len = (int)strlen(w.psz);
    // The length is tested first, so the comparison, which ignores case, stays within the
    // remaining text.
    if (n >= len && strncasecmp(p, w.psz, len) == 0) {
      nKind = w.nKind;
      return len;
    }
  }
  return 0;
}

int MatchOperator(const char* p, int n, int& nKind) {
  static const struct {
    const char* psz;
    int nKind;
  } twos[] = {{"**", GX_TK_POWER}, {"&&", GX_TK_ANDAND}, {"||", GX_TK_OROR}, {"<<", GX_TK_SHL}, {">>", GX_TK_SHR},
              {"<=", GX_TK_LE},    {">=", GX_TK_GE},     {"!=", GX_TK_NE},   {"==", GX_TK_EQEQ}, {"..", GX_TK_DOTDOT},
              {"<>", GX_TK_NE}};
  if (n >= 2)
    for (const auto& t : twos)
      if (p[0] == t.psz[0] && p[1] == t.psz[1]) {
        nKind = t.nKind;
        return 2;
      }
  static const char ones[] = ";:,?#\\+-*/%|^&!~<>(){}=.";
  // Runs parallel to ones: the index of the character found picks its kind, as '?' at index 3
  // gives GX_TK_QUESTION. Both lists must be extended together.
  static const int kinds[] = {GX_TK_SEMICOLON, GX_TK_COLON, GX_TK_COMMA,  GX_TK_QUESTION, GX_TK_HASH,
                              GX_TK_BACKSLASH, GX_TK_PLUS,  GX_TK_MINUS,  GX_TK_STAR,     GX_TK_SLASH,
                              GX_TK_PERCENT,   GX_TK_BAR,   GX_TK_CARET,  GX_TK_AMP,      GX_TK_BANG,
                              GX_TK_TILDE,     GX_TK_LT,    GX_TK_GT,     GX_TK_LPAREN,   GX_TK_RPAREN,
                              GX_TK_LBRACE,    GX_TK_RBRACE, GX_TK_EQUALS, GX_TK_DOT};
  // The zero test is needed because strchr also finds the terminating zero, whose index would lie
  // past the end of kinds.
  if (n >= 1 && p[0])
    if (const char* pFound = strchr(ones, p[0])) {
      nKind = kinds[pFound - ones];
      return 1;
    }
  return 0;
}
}  // namespace

BOOL GX_PARSE_STATE::Reset(LPCTSTR pszText) {
  // The state is emptied before the length check, so after a refused text Scan reports the end of
  // the formula and not remains of the previous one.
  m_nPos = 0;
  m_nLength = 0;
  m_szBuffer[0] = 0;
  const size_t n = pszText ? strlen(pszText) : 0;
  // The terminating zero needs a place too, so the longest text accepted has 16383 characters.
  if (n >= GX_SCAN_BUFFER) return FALSE;
  memcpy(m_szBuffer, pszText ? pszText : "", n + 1);
  m_nLength = (int)n;
  return TRUE;
}

GX_TOKEN GX_PARSE_STATE::Scan() {
  while (m_nPos < m_nLength && (m_szBuffer[m_nPos] == ' ' || m_szBuffer[m_nPos] == '\t' || m_szBuffer[m_nPos] == '\n'))
    m_nPos++;
  // A new token has the kind GX_TK_END and no length, so calls at the end of the text keep
  // returning the end token.
  GX_TOKEN tok;
  tok.nPos = m_nPos;
  if (m_nPos >= m_nLength) return tok;  // end of formula
  const char* p = m_szBuffer + m_nPos;
  const int n = m_nLength - m_nPos;

  // Longest match; on equal lengths the earlier rule wins.
  int nBest = 0, nKind = GX_TK_ERROR, nOpKind = 0;
  auto consider = [&](int nLen, int nRuleKind) {
    // The strict comparison makes the order of the calls below matter. "A1" is matched by
    // MatchCell and MatchName with 2 characters each and stays a cell; "A1B" gives the name 3 and
    // becomes a name.
    if (nLen > nBest) {
      nBest = nLen;
      nKind = nRuleKind;
    }
  };
  consider(MatchNumber(p, n), GX_TK_NUMBER);
  consider(MatchHex(p, n), GX_TK_HEX);
  consider(MatchCell(p, n), GX_TK_CELL);
  consider(MatchName(p, n), GX_TK_NAME);
  consider(MatchFunction(p, n), GX_TK_FUNCTION);
  consider(MatchString(p, n), GX_TK_STRING);
  consider(n >= 2 && p[0] == '/' && p[1] == '/' ? n : 0, GX_TK_COMMENT);
  consider(n >= 2 && p[0] == '?' && p[1] == '?' ? 2 : 0, GX_TK_ERROR_LITERAL);
  if (int nLen = MatchWordOperator(p, n, nOpKind)) consider(nLen, nOpKind);
  if (int nLen = MatchOperator(p, n, nOpKind)) consider(nLen, nOpKind);

  // The position still moves by one, so a caller that goes on scanning gets past the bad
  // character.
  if (nBest == 0) {  // a character no rule takes
    tok.nKind = GX_TK_ERROR;
    tok.nLen = 1;
    m_nPos++;
    return tok;
  }
  if (nKind == GX_TK_CELL) {
    // Letters that give no column make the text a name.
    const char* pLetters = p[0] == '$' ? p + 1 : p;
    if (GxParseColumnLetters(pLetters) < 0) nKind = GX_TK_NAME;
  } else if (nKind == GX_TK_NAME && memchr(p, '.', nBest)) {
    // A name that reads whole as a range (a1.b2, $a1..$b$2): its first cell is scanned alone, the rest again.
    GX_PACKED_REF ref;
    if (GxParseCellRef(std::string(p, nBest).c_str(), ref) && !ref.IsSingleCell()) {
      // For "a1..b2" the length drops from 6 to 2, so the token is "a1" and the next Scan starts
      // at the "..".
      nBest = (int)((const char*)memchr(p, '.', nBest) - p);
      nKind = GX_TK_CELL;
    }
  }
  tok.nKind = nKind;
  tok.nLen = nBest;
  switch (nKind) {
    case GX_TK_NUMBER:
      tok.dNumber = strtod(std::string(p, nBest).c_str(), nullptr);
      break;
    case GX_TK_HEX: {
      // Saturates past 32 bits, so that the parser can refuse the value.
      unsigned long long v = 0;
      // The limit is tested before the multiplication: v is then at most 0xFFFFFFFF, so v * 16 +
      // 15 fits in 64 bits. Once v is past the limit, the remaining digits no longer change it.
      for (int i = 2; i < nBest; i++)
        v = v > 0xFFFFFFFFull ? v : v * 16 + HexValue(p[i]);
      tok.dNumber = (double)v;
      break;
    }
    case GX_TK_CELL:
    case GX_TK_NAME:
      tok.sText.assign(p, nBest);
      break;
    case GX_TK_FUNCTION:
      tok.sText.assign(p + 1, nBest - 1);
      break;
    case GX_TK_STRING: {
      CString s = GxUnescapeString(p + 1, nBest - 2);
      tok.sText.assign(s.GetString(), s.GetLength());
      break;
    }
    case GX_TK_COMMENT:
      tok.sText.assign(p + 2, nBest - 2);
      break;
    default:
      break;
  }
  m_nPos += nBest;
  return tok;
}

CString GxUnescapeString(const char* pszText, int nLength) {
  if (!pszText) return CString();
  const int n = nLength < 0 ? (int)strlen(pszText) : nLength;
  std::string out;
  // Each round adds at most one character, so testing the size before it is enough to keep the
  // result within GX_MAX_TEXT. A negative length means up to the terminating zero.
  for (int i = 0; i < n && (int)out.size() < GX_MAX_TEXT;) {
    char c = pszText[i++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= n) break;  // a lone backslash at the end stands for nothing
    c = pszText[i++];
    switch (c) {
      case 'f': out += '\f'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        int nValue = 0, nDigits = 0;
        // Takes at most two digits: \x41 gives 65, an 'A'. With no digit after it, the x stands
        // for itself.
        while (nDigits < 2 && i < n && IsHexDigit(pszText[i])) {
          nValue = nValue * 16 + HexValue(pszText[i++]);
          nDigits++;
        }
        out += nDigits ? (char)nValue : 'x';
        break;
      }
      default:
        if (IsOctalDigit(c)) {
          int nValue = c - '0', nDigits = 1;
          // The first digit is already in c, and up to two more follow: \101 gives 65. Three
          // digits can exceed a byte, so \777, which is 511, is cut to 255.
          while (nDigits < 3 && i < n && IsOctalDigit(pszText[i])) {
            nValue = nValue * 8 + (pszText[i++] - '0');
            nDigits++;
          }
          out += (char)(nValue & 0xFF);
        } else {
          out += c;
        }
        break;
    }
  }
  return CString(out);
}
