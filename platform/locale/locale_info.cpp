/*
 * Answers locale queries from maps of field id to text. The built-in records are fixed tables; the
 * user's locale is one shared object under a mutex, with a base map and a layer of overrides,
 * filled on first use from the en-US record or, when the environment asks for it, from the C
 * library's locale data. Queries go through LookupLocaleString, which picks the user's maps or a
 * built-in record, and GetLocaleInfo hands the result out as text or as a number. Overriding the
 * short-date or time picture also recomputes the fields that depend on it.
 */
#include "platform/locale/locale_info.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/errors.h"

namespace {

using Fields = std::map<LCTYPE, std::string>;

// One built-in locale. A null name ends the table; the loops test the pointer, so an empty name
// does not end it.
struct Record {
  const char* name;
  LCID lcid;
  Fields fields;
};

// The day tables start with Monday to match LOCALE_SDAYNAME1, to which AddNames adds the index.
const char* const kEnDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kEnAbbrevDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kEnMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kEnAbbrevMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDeDays[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char* const kDeAbbrevDays[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const char* const kDeMonths[12] = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
const char* const kDeAbbrevMonths[12] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                         "Jul", "Aug", "Sep",         "Okt", "Nov", "Dez"};

// Relies on the name constants being consecutive: LOCALE_SDAYNAME1 + 6 is Sunday and
// LOCALE_SMONTHNAME1 + 11 is December. Day arrays must hold 7 entries and month arrays 12.
void AddNames(Fields& f, const char* const* days, const char* const* abbrevDays, const char* const* months,
              const char* const* abbrevMonths) {
  for (int i = 0; i < 7; ++i) {
    f[LOCALE_SDAYNAME1 + i] = days[i];
    f[LOCALE_SABBREVDAYNAME1 + i] = abbrevDays[i];
  }
  for (int i = 0; i < 12; ++i) {
    f[LOCALE_SMONTHNAME1 + i] = months[i];
    f[LOCALE_SABBREVMONTHNAME1 + i] = abbrevMonths[i];
  }
}

Fields EnUsFields() {
  Fields f = {
      {LOCALE_ILANGUAGE, "0409"}, {LOCALE_SLANGUAGE, "English (United States)"}, {LOCALE_SENGLANGUAGE, "English"},
      {LOCALE_SABBREVLANGNAME, "ENU"}, {LOCALE_SNATIVELANGNAME, "English"}, {LOCALE_ICOUNTRY, "1"},
      {LOCALE_SCOUNTRY, "United States"}, {LOCALE_SENGCOUNTRY, "United States"}, {LOCALE_SABBREVCTRYNAME, "USA"},
      {LOCALE_SNATIVECTRYNAME, "United States"}, {LOCALE_IDEFAULTLANGUAGE, "0409"}, {LOCALE_IDEFAULTCOUNTRY, "1"},
      {LOCALE_IDEFAULTCODEPAGE, "65001"}, {LOCALE_IDEFAULTANSICODEPAGE, "65001"}, {LOCALE_SLIST, ","},
      {LOCALE_IMEASURE, "1"}, {LOCALE_SDECIMAL, "."}, {LOCALE_STHOUSAND, ","}, {LOCALE_SGROUPING, "3;0"},
      {LOCALE_IDIGITS, "2"}, {LOCALE_ILZERO, "1"}, {LOCALE_INEGNUMBER, "1"}, {LOCALE_SNATIVEDIGITS, "0123456789"},
      {LOCALE_SCURRENCY, "$"}, {LOCALE_SINTLSYMBOL, "USD"}, {LOCALE_SMONDECIMALSEP, "."},
      {LOCALE_SMONTHOUSANDSEP, ","}, {LOCALE_SMONGROUPING, "3;0"}, {LOCALE_ICURRDIGITS, "2"},
      {LOCALE_IINTLCURRDIGITS, "2"}, {LOCALE_ICURRENCY, "0"}, {LOCALE_INEGCURR, "0"}, {LOCALE_SDATE, "/"},
      {LOCALE_STIME, ":"}, {LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
      {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_SYEARMONTH, "MMMM yyyy"}, {LOCALE_IDATE, "0"},
      {LOCALE_ILDATE, "0"}, {LOCALE_ITIME, "0"}, {LOCALE_ITIMEMARKPOSN, "0"}, {LOCALE_ICENTURY, "1"},
      {LOCALE_ITLZERO, "0"}, {LOCALE_IDAYLZERO, "0"}, {LOCALE_IMONLZERO, "0"}, {LOCALE_S1159, "AM"},
      {LOCALE_S2359, "PM"}, {LOCALE_ICALENDARTYPE, "1"}, {LOCALE_IFIRSTDAYOFWEEK, "6"},
      {LOCALE_IFIRSTWEEKOFYEAR, "0"}, {LOCALE_SPOSITIVESIGN, ""}, {LOCALE_SNEGATIVESIGN, "-"},
      {LOCALE_IPOSSIGNPOSN, "3"}, {LOCALE_INEGSIGNPOSN, "0"}, {LOCALE_IPOSSYMPRECEDES, "1"},
      {LOCALE_IPOSSEPBYSPACE, "0"}, {LOCALE_INEGSYMPRECEDES, "1"}, {LOCALE_INEGSEPBYSPACE, "0"},
      {LOCALE_SISO639LANGNAME, "en"}, {LOCALE_SISO3166CTRYNAME, "US"},
  };
  AddNames(f, kEnDays, kEnAbbrevDays, kEnMonths, kEnAbbrevMonths);
  return f;
}

// Starts from the en-US fields and overwrites those listed, so a field not in the list, such as
// LOCALE_IDIGITS or LOCALE_SGROUPING, keeps its en-US value. A field added to EnUsFields therefore
// appears here too.
Fields DeDeFields() {
  Fields f = EnUsFields();
  const Fields de = {
      {LOCALE_ILANGUAGE, "0407"}, {LOCALE_SLANGUAGE, "Deutsch (Deutschland)"}, {LOCALE_SENGLANGUAGE, "German"},
      {LOCALE_SABBREVLANGNAME, "DEU"}, {LOCALE_SNATIVELANGNAME, "Deutsch"}, {LOCALE_ICOUNTRY, "49"},
      {LOCALE_SCOUNTRY, "Deutschland"}, {LOCALE_SENGCOUNTRY, "Germany"}, {LOCALE_SABBREVCTRYNAME, "DEU"},
      {LOCALE_SNATIVECTRYNAME, "Deutschland"}, {LOCALE_IDEFAULTLANGUAGE, "0407"}, {LOCALE_IDEFAULTCOUNTRY, "49"},
      {LOCALE_SLIST, ";"}, {LOCALE_IMEASURE, "0"}, {LOCALE_SDECIMAL, ","}, {LOCALE_STHOUSAND, "."},
      {LOCALE_SCURRENCY, "\xE2\x82\xAC"}, {LOCALE_SINTLSYMBOL, "EUR"}, {LOCALE_SMONDECIMALSEP, ","},
      {LOCALE_SMONTHOUSANDSEP, "."}, {LOCALE_ICURRENCY, "3"}, {LOCALE_INEGCURR, "8"}, {LOCALE_SDATE, "."},
      {LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"}, {LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {LOCALE_IDATE, "1"}, {LOCALE_ILDATE, "1"}, {LOCALE_ITIME, "1"}, {LOCALE_ITLZERO, "1"},
      {LOCALE_IDAYLZERO, "1"}, {LOCALE_IMONLZERO, "1"}, {LOCALE_S1159, ""}, {LOCALE_S2359, ""},
      {LOCALE_IFIRSTDAYOFWEEK, "0"}, {LOCALE_IFIRSTWEEKOFYEAR, "2"}, {LOCALE_IPOSSIGNPOSN, "3"},
      {LOCALE_INEGSIGNPOSN, "1"}, {LOCALE_IPOSSYMPRECEDES, "0"}, {LOCALE_IPOSSEPBYSPACE, "1"},
      {LOCALE_INEGSYMPRECEDES, "0"}, {LOCALE_INEGSEPBYSPACE, "1"}, {LOCALE_SISO639LANGNAME, "de"},
      {LOCALE_SISO3166CTRYNAME, "DE"},
  };
  for (const auto& [k, v] : de) f[k] = v;
  AddNames(f, kDeDays, kDeAbbrevDays, kDeMonths, kDeAbbrevMonths);
  return f;
}

// The table is built on the first call, and the language guarantees that this happens once even if
// threads race. en-US must stay first, because LoadDefaultsLocked takes the first record as the
// default, and the null name must stay last.
const Record* BuiltIns() {
  static const Record records[] = {
      {"en-US", MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), EnUsFields()},
      {"de-DE", MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT), DeDeFields()},
      {"", LOCALE_INVARIANT, EnUsFields()},
      {nullptr, 0, {}},
  };
  return records;
}

// The whole id must match, so a known language with another sublanguage is not found and gives
// null.
const Record* FindBuiltIn(LCID lcid) {
  for (const Record* r = BuiltIns(); r->name; ++r)
    if (r->lcid == lcid) return r;
  return nullptr;
}

bool IsPictureLetter(char c) { return std::strchr("dMyghHmst", c) != nullptr; }

// Date order, separator and leading zeros follow the short-date pattern.
void DeriveFromShortDate(Fields& f) {
  // The reference stays valid while the lines below write to f, because inserting into a std::map
  // moves no existing element. "dd.MM.yyyy" gives order 1, separator ".", and 1 for the century
  // and both leading zeros.
  const std::string& p = f[LOCALE_SSHORTDATE];
  for (char c : p) {
    // The first field letter fixes the order; a pattern with none of the three leaves the order as
    // it was.
    if (c == 'M' || c == 'd' || c == 'y') {
      f[LOCALE_IDATE] = c == 'M' ? "0" : (c == 'd' ? "1" : "2");
      break;
    }
  }
  // Holds the search back until a picture letter has been seen, so a symbol at the very start is
  // not taken for the separator.
  bool inField = false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (IsPictureLetter(p[i])) {
      inField = true;
    } else if (inField && p[i] != '\'') {
      f[LOCALE_SDATE] = std::string(1, p[i]);
      break;
    }
  }
  f[LOCALE_ICENTURY] = p.find("yyyy") != std::string::npos ? "1" : "0";
  f[LOCALE_IDAYLZERO] = p.find("dd") != std::string::npos ? "1" : "0";
  const size_t mm = p.find("MM");
  // Three or more M in a row stand for a month name, so only a run of two counts as a leading
  // zero: "MM/dd" gives 1, "MMMM d" gives 0.
  f[LOCALE_IMONLZERO] = mm != std::string::npos && p.compare(mm, 3, "MMM") != 0 ? "1" : "0";
}

// 12/24 hours, leading zero, separator and marker position follow the time format.
void DeriveFromTimeFormat(Fields& f) {
  // "h:mm:ss tt" gives 0 for the clock, the leading zero and the marker position, and ":" as
  // separator; "HH:mm:ss" gives 1 for the first two.
  const std::string& p = f[LOCALE_STIMEFORMAT];
  f[LOCALE_ITIME] = p.find('H') != std::string::npos ? "1" : "0";
  f[LOCALE_ITLZERO] = (p.find("hh") != std::string::npos || p.find("HH") != std::string::npos) ? "1" : "0";
  const size_t h = p.find_first_of("hH");
  const size_t t = p.find('t');
  // 1 means that the marker stands before the hour; a format that lacks either of them gives 0.
  f[LOCALE_ITIMEMARKPOSN] = t != std::string::npos && h != std::string::npos && t < h ? "1" : "0";
  if (h != std::string::npos) {
    size_t i = h;
    while (i < p.size() && (p[i] == 'h' || p[i] == 'H')) ++i;
    // When no plain character follows the hour, the separator keeps its earlier value.
    if (i < p.size() && !IsPictureLetter(p[i]) && p[i] != '\'') f[LOCALE_STIME] = std::string(1, p[i]);
  }
}

// strftime conversions of the POSIX locale into the platform's pictures.
std::string PictureFromStrftime(const char* fmt, locale_t loc, int depth = 0) {
  // Literal text gathers in its own string and is written only when a field or the end is reached,
  // so quoting is decided for the whole run. "%kh%M" becomes "H'h'mm".
  std::string out;
  std::string literal;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    bool quote = false;
    // The formatters would read bare letters as fields, so a run holding a letter or a quote is
    // quoted as a whole; runs such as "/" go out as they are.
    for (char c : literal) quote |= std::isalpha((unsigned char)c) != 0 || c == '\'';
    if (quote) {
      out += '\'';
      for (char c : literal) out += c == '\'' ? std::string("''") : std::string(1, c);
      out += '\'';
    } else {
      out += literal;
    }
    literal.clear();
  };
  for (const char* p = fmt; p && *p; ++p) {
    if (*p != '%') {
      literal += *p;
      continue;
    }
    // Padding flags and the E and O modifiers are skipped, so "%-d" gives the same picture as
    // "%d".
    ++p;
    while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' || *p == 'O') ++p;
    const char* piece = nullptr;
    switch (*p) {
      case 'd': piece = "dd"; break;
      case 'e': piece = "d"; break;
      case 'm': piece = "MM"; break;
      case 'b': case 'h': piece = "MMM"; break;
      case 'B': piece = "MMMM"; break;
      case 'y': piece = "yy"; break;
      case 'Y': case 'G': piece = "yyyy"; break;
      case 'a': piece = "ddd"; break;
      case 'A': piece = "dddd"; break;
      case 'H': piece = "HH"; break;
      case 'k': piece = "H"; break;
      case 'I': piece = "hh"; break;
      case 'l': piece = "h"; break;
      case 'M': piece = "mm"; break;
      case 'S': piece = "ss"; break;
      case 'p': case 'P': piece = "tt"; break;
      case 'D': piece = "MM/dd/yy"; break;
      case 'F': piece = "yyyy-MM-dd"; break;
      case 'T': piece = "HH:mm:ss"; break;
      case 'R': piece = "HH:mm"; break;
      // The continue belongs to the for loop and bypasses the flush below, so the character just
      // joins the pending literal.
      case 'n': case 't': literal += ' '; continue;
      case '%': literal += '%'; continue;
      case 'r':
        // %r stands for the locale's own 12-hour format, translated by one nested call. depth
        // keeps a format that names %r within itself from recursing without end.
        if (depth == 0) {
          flushLiteral();
          out += PictureFromStrftime(nl_langinfo_l(T_FMT_AMPM, loc), loc, 1);
        }
        continue;
      // The format ended inside a conversion. Stepping back lets the loop's ++p land on the NUL
      // again instead of beyond it.
      case '\0': --p; continue;
      default: continue;  // time zones, week numbers and the like have no picture
    }
    flushLiteral();
    out += piece;
  }
  flushLiteral();
  return out;
}

// In the result a final 0 repeats the last group. Bytes 3, 2 give "3;2;0"; bytes 3, CHAR_MAX give
// "3", a single group; null or empty input gives "0", no grouping.
std::string Grouping(const char* g) {
  // The C library's grouping bytes: a CHAR_MAX ends grouping, a 0 repeats the last group.
  std::string out;
  if (!g || !*g) return "0";
  for (; *g; ++g) {
    if (*g == CHAR_MAX || *g < 0) return out.empty() ? "0" : out;
    if (!out.empty()) out += ';';
    out += std::to_string((int)*g);
  }
  return out + ";0";
}

// Only the two-letter language prefix is compared, so "de" and "de_DE.UTF-8" give the same id;
// en_GB is the one region told apart. A null name or another prefix, as in "C", gives en-US.
LCID LcidFromLocaleName(const char* name) {
  static const struct {
    const char* prefix;
    WORD lang;
  } kLangs[] = {{"en", LANG_ENGLISH}, {"de", LANG_GERMAN}, {"fr", LANG_FRENCH}, {"ja", LANG_JAPANESE},
                {"ko", LANG_KOREAN},  {"zh", LANG_CHINESE}};
  if (!name) return MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  for (const auto& l : kLangs) {
    if (std::strncmp(name, l.prefix, 2) == 0) {
      WORD sub = SUBLANG_DEFAULT;
      if (l.lang == LANG_ENGLISH && std::strncmp(name, "en_GB", 5) == 0) sub = SUBLANG_ENGLISH_UK;
      return MAKELCID(MAKELANGID(l.lang, sub), SORT_DEFAULT);
    }
  }
  return MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
}

// The user's locale from the environment's POSIX locale (LC_ALL / LC_* / LANG), en-US for what it lacks.
bool PosixRecord(Fields& f, LCID& lcid) {
  // Opens a separate locale object, so the process-wide locale is not changed. On failure f and
  // lcid stay untouched and the caller falls back to en-US.
  locale_t loc = newlocale(LC_ALL_MASK, "", (locale_t)0);
  if (loc == (locale_t)0) return false;
  f = EnUsFields();
  auto text = [&](nl_item item) { return std::string(nl_langinfo_l(item, loc)); };
  // Keeps the en-US value when the C library's text is empty. Fields assigned directly, such as
  // the AM and PM strings and the thousands separators, take an empty text as it is.
  auto set = [&](LCTYPE type, nl_item item) {
    std::string v = text(item);
    if (!v.empty()) f[type] = v;
  };
  f[LOCALE_SSHORTDATE] = PictureFromStrftime(nl_langinfo_l(D_FMT, loc), loc);
  f[LOCALE_STIMEFORMAT] = PictureFromStrftime(nl_langinfo_l(T_FMT, loc), loc);
  // POSIX numbers the days from Sunday, so DAY_2 comes first to match the Monday-first fields.
  static const nl_item kDays[7] = {DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_1};
  static const nl_item kAbDays[7] = {ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7, ABDAY_1};
  static const nl_item kMons[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6, MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  static const nl_item kAbMons[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                      ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  for (int i = 0; i < 7; ++i) {
    set(LOCALE_SDAYNAME1 + i, kDays[i]);
    set(LOCALE_SABBREVDAYNAME1 + i, kAbDays[i]);
  }
  for (int i = 0; i < 12; ++i) {
    set(LOCALE_SMONTHNAME1 + i, kMons[i]);
    set(LOCALE_SABBREVMONTHNAME1 + i, kAbMons[i]);
  }
  f[LOCALE_S1159] = text(AM_STR);
  f[LOCALE_S2359] = text(PM_STR);
  set(LOCALE_SDECIMAL, RADIXCHAR);
  f[LOCALE_STHOUSAND] = text(THOUSEP);
  f[LOCALE_SGROUPING] = Grouping(nl_langinfo_l(GROUPING, loc));
  set(LOCALE_SMONDECIMALSEP, MON_DECIMAL_POINT);
  f[LOCALE_SMONTHOUSANDSEP] = text(MON_THOUSANDS_SEP);
  f[LOCALE_SMONGROUPING] = Grouping(nl_langinfo_l(MON_GROUPING, loc));
  // The currency symbol comes with its position: "-" before the amount, "+" after it.
  const std::string cur = text(CRNCYSTR);
  // Needs a position character and a symbol: "-$" gives "$" with order 0, symbol first, while a
  // leading "+" gives order 3, amount, space, symbol. Anything shorter leaves the en-US currency
  // in place.
  if (cur.size() > 1) {
    f[LOCALE_SCURRENCY] = cur.substr(1);
    f[LOCALE_ICURRENCY] = cur[0] == '+' ? "3" : "0";
  }
  // CHAR_MAX is the C library's mark for an unspecified value; the en-US digit count then stays.
  const char digits = *nl_langinfo_l(FRAC_DIGITS, loc);
  if (digits >= 0 && digits < CHAR_MAX) f[LOCALE_ICURRDIGITS] = std::to_string((int)digits);
  set(LOCALE_SNEGATIVESIGN, NEGATIVE_SIGN);
  f[LOCALE_SPOSITIVESIGN] = text(POSITIVE_SIGN);
  // An empty variable counts as unset. The name serves only to choose the language id; the texts
  // come from loc.
  const char* name = getenv("LC_ALL");
  if (!name || !*name) name = getenv("LC_TIME");
  if (!name || !*name) name = getenv("LANG");
  lcid = LcidFromLocaleName(name);
  // Strings from nl_langinfo_l must not be used after this; those needed have been copied into f.
  freelocale(loc);
  // Must come after both pictures are set; it replaces the order, separators and zero flags
  // inherited from en-US.
  DeriveFromShortDate(f);
  DeriveFromTimeFormat(f);
  char buf[8];
  // Four hex digits, the form that GetLocaleInfo reads in base 16.
  snprintf(buf, sizeof buf, "%04x", (unsigned)LANGIDFROMLCID(lcid));
  f[LOCALE_ILANGUAGE] = buf;
  return true;
}

// The mutex guards the other members. An entry in overrides wins over the same one in base, which
// still serves queries with LOCALE_NOUSEROVERRIDE.
struct UserLocale {
  std::mutex mutex;
  bool ready = false;
  LCID lcid = 0;
  Fields base;
  Fields overrides;
};

UserLocale& User() {
  static UserLocale user;
  return user;
}

// The caller must hold the mutex. Only the exact value "1" selects the POSIX locale, and if that
// cannot be opened the en-US record is used.
void LoadDefaultsLocked(UserLocale& u) {
  u.overrides.clear();
  const char* env = getenv("VXA_USE_POSIX_LOCALE");
  if (env && std::strcmp(env, "1") == 0 && PosixRecord(u.base, u.lcid)) {
    u.ready = true;
    return;
  }
  const Record* en = BuiltIns();
  u.base = en->fields;
  u.lcid = en->lcid;
  u.ready = true;
}

// Passes the held lock to the caller, who must keep it for as long as the reference is used. The
// mutex is not recursive, so calling a function that comes back here while holding it would
// deadlock.
UserLocale& ReadyUser(std::unique_lock<std::mutex>& lock) {
  UserLocale& u = User();
  lock = std::unique_lock<std::mutex>(u.mutex);
  if (!u.ready) LoadDefaultsLocked(u);
  return u;
}

// 0 means that the thread has no locale of its own and GetThreadLocale follows the user's.
thread_local LCID t_threadLocale = 0;

// The user's own id counts too, so asking for it by number also sees the overrides.
bool IsUserAlias(LCID lcid, LCID user) {
  return lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL || lcid == user;
}

// The fields LOCALE_RETURN_NUMBER may be used with. LOCALE_SGROUPING is not among them, as "3;0"
// is not one number.
bool IsNumericField(LCTYPE type) {
  switch (type) {
    case LOCALE_ILANGUAGE: case LOCALE_ICOUNTRY: case LOCALE_IDEFAULTLANGUAGE: case LOCALE_IDEFAULTCOUNTRY:
    case LOCALE_IDEFAULTCODEPAGE: case LOCALE_IDEFAULTANSICODEPAGE: case LOCALE_IMEASURE: case LOCALE_IDIGITS:
    case LOCALE_ILZERO: case LOCALE_INEGNUMBER: case LOCALE_ICURRDIGITS: case LOCALE_IINTLCURRDIGITS:
    case LOCALE_ICURRENCY: case LOCALE_INEGCURR: case LOCALE_IDATE: case LOCALE_ILDATE: case LOCALE_ITIME:
    case LOCALE_ITIMEMARKPOSN: case LOCALE_ICENTURY: case LOCALE_ITLZERO: case LOCALE_IDAYLZERO:
    case LOCALE_IMONLZERO: case LOCALE_ICALENDARTYPE: case LOCALE_IFIRSTDAYOFWEEK: case LOCALE_IFIRSTWEEKOFYEAR:
    case LOCALE_IPOSSIGNPOSN: case LOCALE_INEGSIGNPOSN: case LOCALE_IPOSSYMPRECEDES: case LOCALE_IPOSSEPBYSPACE:
    case LOCALE_INEGSYMPRECEDES: case LOCALE_INEGSEPBYSPACE:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace platform {

// Option bits may arrive in flags or inside type; they are moved to flags because the maps are
// keyed by the bare field id. out is written only on success. ERROR_INVALID_PARAMETER reports an
// unknown locale, ERROR_INVALID_FLAGS an unknown field.
bool LookupLocaleString(LCID lcid, LCTYPE type, DWORD flags, std::string& out) {
  flags |= type & (LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::unique_lock<std::mutex> lock;
  UserLocale& u = ReadyUser(lock);
  if (IsUserAlias(lcid, u.lcid)) {
    if (!(flags & LOCALE_NOUSEROVERRIDE)) {
      auto o = u.overrides.find(type);
      if (o != u.overrides.end()) {
        out = o->second;
        return true;
      }
    }
    auto it = u.base.find(type);
    if (it == u.base.end()) {
      SetLastError(ERROR_INVALID_FLAGS);
      return false;
    }
    out = it->second;
    return true;
  }
  // The built-in records do not change once made, so reading them needs no lock; reading u.lcid
  // above did.
  lock.unlock();
  const Record* r = FindBuiltIn(lcid);
  if (!r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto it = r->fields.find(type);
  if (it == r->fields.end()) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  out = it->second;
  return true;
}

// Counts include the closing NUL, so "AM" needs 3. A cch of 0 returns that count without touching
// out, and a buffer that is too small receives nothing rather than a cut text.
int CopyWithSizeProtocol(const std::string& text, LPTSTR out, int cch) {
  const int need = (int)text.size() + 1;
  if (cch == 0) return need;
  if (cch < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text.c_str(), (size_t)need);
  return need;
}

std::string UserLocaleString(LCTYPE type) {
  std::string s;
  return LookupLocaleString(LOCALE_USER_DEFAULT, type, 0, s) ? s : std::string();
}

// Wants the exact name of a built-in record; records with an empty name are passed over. A null or
// unmatched name returns false and leaves the user's locale as it was.
bool SetUserLocale(const char* name) {
  for (const Record* r = BuiltIns(); r->name; ++r) {
    if (name && *r->name && std::strcmp(r->name, name) == 0) {
      std::unique_lock<std::mutex> lock;
      UserLocale& u = ReadyUser(lock);
      u.base = r->fields;
      u.lcid = r->lcid;
      // Old overrides would otherwise hide fields of the new base.
      u.overrides.clear();
      return true;
    }
  }
  return false;
}

// A null value stores an empty text; it does not remove the override. Since a new picture
// recomputes its dependent fields, an order or leading-zero override must be set after the picture
// to last.
void SetLocaleOverride(LCTYPE type, const char* value) {
  std::unique_lock<std::mutex> lock;
  UserLocale& u = ReadyUser(lock);
  u.overrides[type] = value ? value : "";
  if (type == LOCALE_SSHORTDATE || type == LOCALE_STIMEFORMAT) {
    // Derivation runs on a merged copy, so base keeps its own values and a separator the picture
    // does not determine keeps its current one. Only the derived fields are copied back.
    Fields merged = u.base;
    for (const auto& [k, v] : u.overrides) merged[k] = v;
    if (type == LOCALE_SSHORTDATE) {
      DeriveFromShortDate(merged);
      for (LCTYPE t : {LOCALE_IDATE, LOCALE_SDATE, LOCALE_ICENTURY, LOCALE_IDAYLZERO, LOCALE_IMONLZERO})
        u.overrides[t] = merged[t];
    } else {
      DeriveFromTimeFormat(merged);
      for (LCTYPE t : {LOCALE_ITIME, LOCALE_ITLZERO, LOCALE_ITIMEMARKPOSN, LOCALE_STIME}) u.overrides[t] = merged[t];
    }
  }
}

void ResetUserLocale() {
  std::lock_guard<std::mutex> lock(User().mutex);
  LoadDefaultsLocked(User());
}

}  // namespace platform

// With LOCALE_RETURN_NUMBER data receives the bytes of a DWORD with no NUL, and the count returned
// is its size in TCHARs.
int GetLocaleInfo(LCID lcid, LCTYPE type, LPTSTR data, int cchData) {
  if (cchData < 0 || (cchData > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string value;
  if (!platform::LookupLocaleString(lcid, type, 0, value)) return 0;
  if (type & LOCALE_RETURN_NUMBER) {
    const LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    if (!IsNumericField(field)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    const int need = (int)(sizeof(DWORD) / sizeof(TCHAR));
    if (cchData == 0) return need;
    if (cchData < need) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Language ids are stored as hex text: "0409" must be read as 1033, not 409.
    const int base = field == LOCALE_ILANGUAGE || field == LOCALE_IDEFAULTLANGUAGE ? 16 : 10;
    const DWORD number = (DWORD)std::strtoul(value.c_str(), nullptr, base);
    // Copied bytewise because a text buffer need not be aligned for a DWORD.
    std::memcpy(data, &number, sizeof number);
    return need;
  }
  return platform::CopyWithSizeProtocol(value, data, cchData);
}

int GetLocaleInfoA(LCID lcid, LCTYPE type, LPSTR data, int cchData) { return GetLocaleInfo(lcid, type, data, cchData); }

// The id is copied out before the lock is released at the end of the function.
LCID GetUserDefaultLCID() {
  std::unique_lock<std::mutex> lock;
  return ReadyUser(lock).lcid;
}

LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(GetUserDefaultLCID()); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(GetSystemDefaultLCID()); }

LCID GetThreadLocale() { return t_threadLocale ? t_threadLocale : GetUserDefaultLCID(); }

// Looking up LOCALE_ILANGUAGE tests whether the locale exists; if not, the thread keeps its former
// locale.
BOOL SetThreadLocale(LCID lcid) {
  std::string probe;
  if (!platform::LookupLocaleString(lcid, LOCALE_ILANGUAGE, 0, probe)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An alias such as LOCALE_USER_DEFAULT is stored as 0, so the thread follows later changes of
  // the user's locale. The user's actual id is stored as given and stays fixed.
  t_threadLocale = IsUserAlias(lcid, GetUserDefaultLCID()) && lcid != GetUserDefaultLCID() ? 0 : lcid;
  return TRUE;
}
