/*
 * Holds the words of the pages in English and Russian as two constant sets, and writes days, dates
 * and months with them. A caller picks a set once by language and passes it to the formatting
 * functions, which keep no state of their own. Month names pass through one range check, so a bad
 * month number shows as a question mark. Shortened Russian names are cut by bytes of UTF-8, which
 * is why those functions look at the set's language tag.
 */
#include "reports/web/web_words.hpp"

#include <algorithm>

#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Designated initialisers have to follow the order in which PageWords declares its fields, so a
// new word goes into the same place in both sets. The report and month arrays begin with an empty
// entry so that the number itself is the index: reportNames[8] is "Failed calls" and monthNames[3]
// is "March". The order inside byteUnits and topTenCaptions carries meaning too and must match
// between the languages. The names in dayMonths are already three letters long here, so they are
// used without cutting.
constexpr PageWords kEnglish{
    .htmlLang = "en",
    .pageTitle = "Quilo statistics",
    .window = "Report window",
    .noDay = "no day",
    .outgoingCalls = "Outgoing calls",
    .outgoingSessions = "Outgoing sessions",
    .incomingSessions = "Incoming sessions",
    .abortedSessions = "Aborted sessions",
    .links = "Links",
    .bytesIn = "In",
    .bytesOut = "Out",
    .online = "On-line",
    .charts = "Charts",
    .reports = "Reports",
    .noCalls = "no calls",
    .digitGroup = ",",
    .decimalPoint = ".",
    .byteUnits = {"B", "kB", "MB", "GB", "TB", "PB", "EB"},
    .hourTitle = "Load by hour of day",
    .hourAxis = "Hour the call started",
    .callsAxis = "Calls",
    .incoming = "Incoming",
    .outgoing = "Outgoing",
    .dayTitle = "Traffic by day",
    .weekTitle = "Traffic by week",
    .dayAxis = "Day",
    .weekAxis = "Week from",
    .bytesAxis = "Bytes",
    .topTitle = "Ten links with the most traffic",
    .linkAxis = "Link",
    .bytesInOutAxis = "Bytes in / out",
    .mailerTitle = "Mailer usage",
    .mailerAxis = "Mailer",
    .linksAxis = "Links",
    .noMailer = "(none)",
    .cutBars = "Bars with a gap are cut short: their length is not to scale",
    .scrollChart = "Scroll sideways for the whole chart",
    .reportNames = {"", "Summary link statistics", "Inbound/outbound history", "Transferred file types",
                    "Transferred files list", "Top tens", "SysOp information", "Mailer usage", "Failed calls"},
    .dayMonths = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    .monthNames = {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
                   "November", "December"},
    .made = "Made",
    .contents = "Contents",
    .indexPage = "Index",
    .partialDay = "partial day",
    .partialWeek = "partial week",
    .daysOf = "days of 7",
    .soFar = "so far",
    .linkTitle = "Link",
    .linkTraffic = "Traffic of the link",
    .calls = "Calls",
    .files = "Files",
    .sysop = "SysOp",
    .phone = "Phone",
    .station = "Station",
    .mailer = "Mailer",
    .date = "Date",
    .time = "Time",
    .duration = "Duration",
    .direction = "Call",
    .result = "Session",
    .protocol = "Protocol",
    .cps = "CPS",
    .name = "Name",
    .size = "Size",
    .ok = "success",
    .abortedResult = "aborted",
    .incomingShort = "in",
    .outgoingShort = "out",
    .received = "received",
    .sent = "sent",
    .months = "Months",
    .rows = "rows",
    .total = "Total",
    .address = "Address",
    .unprotected = "unprotected",
    .netmail = "netmail",
    .dials = "Dials",
    .busy = "Busy",
    .noAnswer = "No answer",
    .noCarrier = "No carrier",
    .noDialTone = "No dial tone",
    .noReason = "No reason written",
    .lastGoodCall = "Last good call",
    .arcmail = "arcmail",
    .tics = "tics",
    .other = "Other",
    .kilobytes = "kB",
    .sessions = "Sessions",
    .noRows = "nothing in the window",
    .topTenCaptions = {"TopTen On-Line", "TopTen In", "TopTen Out", "TopTen CPS"},
    .wholeReport = "The whole report",
    .history = "History",
    .monthTitle = "Traffic by month",
    .quarterTitle = "Traffic by quarter",
    .monthAxis = "Month",
    .quarterAxis = "Quarter",
    .quarter = "Q",
    .period = "Period",
    .thisWindow = "This window",
    .windowBefore = "The window before",
    .change = "Change",
};

// The two month arrays are not interchangeable: dayMonths holds the genitive that follows a day
// number ("марта"), monthNames the nominative that stands alone ("Март"). Digits are grouped with
// a no-break space, so a browser does not wrap a long figure between its groups; it takes two
// bytes in UTF-8, as a Cyrillic letter does, so code that measures these words in bytes must not
// assume one byte per character. The tag "ru" is also compared by the day and short month
// functions below, and changing it would switch off their Russian cutting.
constexpr PageWords kRussian{
    .htmlLang = "ru",
    .pageTitle = "Статистика Quilo",
    .window = "Окно отчёта",
    .noDay = "ни одного дня",
    .outgoingCalls = "Исходящие звонки",
    .outgoingSessions = "Исходящие сессии",
    .incomingSessions = "Входящие сессии",
    .abortedSessions = "Прерванные сессии",
    .links = "Линки",
    .bytesIn = "Принято",
    .bytesOut = "Отправлено",
    .online = "На линии",
    .charts = "Графики",
    .reports = "Отчёты",
    .noCalls = "нет звонков",
    .digitGroup = "\u00A0",
    .decimalPoint = ",",
    .byteUnits = {"Б", "кБ", "МБ", "ГБ", "ТБ", "ПБ", "ЭБ"},
    .hourTitle = "Нагрузка по часам суток",
    .hourAxis = "Час начала звонка",
    .callsAxis = "Звонки",
    .incoming = "Входящие",
    .outgoing = "Исходящие",
    .dayTitle = "Трафик по дням",
    .weekTitle = "Трафик по неделям",
    .dayAxis = "День",
    .weekAxis = "Неделя с",
    .bytesAxis = "Байты",
    .topTitle = "Десять линков с наибольшим трафиком",
    .linkAxis = "Линк",
    .bytesInOutAxis = "Байты принято / отправлено",
    .mailerTitle = "Мейлеры",
    .mailerAxis = "Мейлер",
    .linksAxis = "Линки",
    .noMailer = "(нет)",
    .cutBars = "Столбцы с разрывом укорочены: их длина не в масштабе",
    .scrollChart = "Прокрутите вбок, чтобы увидеть весь график",
    .reportNames = {"", "Сводная статистика линков", "История входящих и исходящих", "Типы переданных файлов",
                    "Список переданных файлов", "Первые десятки", "Информация о сисопах", "Мейлеры",
                    "Неудачные звонки"},
    .dayMonths = {"", "января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября",
                  "ноября", "декабря"},
    .monthNames = {"", "Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
                   "Ноябрь", "Декабрь"},
    .made = "Создано",
    .contents = "Содержание",
    .indexPage = "Главная",
    .partialDay = "неполный день",
    .partialWeek = "неполная неделя",
    .daysOf = "дн. из 7",
    .soFar = "день ещё идёт",
    .linkTitle = "Линк",
    .linkTraffic = "Трафик линка",
    .calls = "Звонки",
    .files = "Файлы",
    .sysop = "Сисоп",
    .phone = "Телефон",
    .station = "Станция",
    .mailer = "Мейлер",
    .date = "Дата",
    .time = "Время",
    .duration = "Длительность",
    .direction = "Звонок",
    .result = "Сессия",
    .protocol = "Протокол",
    .cps = "Скорость",
    .name = "Имя",
    .size = "Размер",
    .ok = "успешно",
    .abortedResult = "прервана",
    .incomingShort = "вход.",
    .outgoingShort = "исх.",
    .received = "принят",
    .sent = "отправлен",
    .months = "Месяцы",
    .rows = "строк",
    .total = "Итого",
    .address = "Адрес",
    .unprotected = "без пароля",
    .netmail = "нетмейл",
    .dials = "Вызовы",
    .busy = "Занято",
    .noAnswer = "Нет ответа",
    .noCarrier = "Нет несущей",
    .noDialTone = "Нет гудка",
    .noReason = "Без причины",
    .lastGoodCall = "Последний удачный",
    .arcmail = "эхомейл",
    .tics = "тики",
    .other = "Прочее",
    .kilobytes = "кБ",
    .sessions = "Сессии",
    .noRows = "в окне ничего нет",
    .topTenCaptions = {"Первая десятка по времени на линии", "Первая десятка по принятому",
                       "Первая десятка по отправленному", "Первая десятка по скорости"},
    .wholeReport = "Весь отчёт",
    .history = "История",
    .monthTitle = "Трафик по месяцам",
    .quarterTitle = "Трафик по кварталам",
    .monthAxis = "Месяц",
    .quarterAxis = "Квартал",
    .quarter = "кв.",
    .period = "Период",
    .thisWindow = "Это окно",
    .windowBefore = "Окно перед ним",
    .change = "Изменение",
};

}  // namespace

// Any value other than kEnglish gets the Russian set, so a further language needs its own case
// here. The reference is to a constant with static lifetime and may be kept for as long as the
// program runs.
const PageWords& WordsOf(Language language) { return language == Language::kEnglish ? kEnglish : kRussian; }

namespace {

// Index 0 is inside the array but holds an empty word, and 13 or a negative number would read
// outside it. All of these give "?" instead, so a date with a bad month still produces a visible
// label.
std::string_view MonthOf(const std::array<PageWord, 13>& months, int month) {
  return month >= 1 && month <= 12 ? months[static_cast<std::size_t>(month)] : std::string_view("?");
}

}  // namespace

// Makes a short label without the year: day 15 of month 3 gives "15 Mar" in English and "15 мар"
// in Russian, where "марта" is ten bytes and the first six are kept. The same day of two different
// years gets the same label, so it cannot serve as a key.
std::string PageDay(const CivilDate& date, const PageWords& words) {
  // This is a view of the word, so the cut below narrows the view and leaves the shared set
  // unchanged.
  std::string_view month = MonthOf(words.dayMonths, date.month);
  // A Russian day label keeps the first three letters of its month (UTF-8: two bytes each).
  if (words.htmlLang == "ru") month = Mid(month, 1, 6);
  return TwoDigits(date.day) + " " + std::string(month);
}

// Unlike PageDay it keeps the month word whole and adds the year, so Russian reads "15 марта 2024"
// and English "15 Mar 2024". The English month is still short because dayMonths holds only short
// names.
std::string PageDate(const CivilDate& date, const PageWords& words) {
  return TwoDigits(date.day) + " " + std::string(MonthOf(words.dayMonths, date.month)) + " " +
         std::to_string(date.year);
}

// Takes the name from monthNames, the form that is right without a day before it: "March 2024" or
// "Март 2024".
std::string PageMonth(int year, int month, const PageWords& words) {
  return std::string(MonthOf(words.monthNames, month)) + " " + std::to_string(year);
}

// Cuts the standalone name rather than the one used after a day, so May in Russian is "Май 2024"
// and not "мая 2024". Month 3 gives "Mar 2024" from three bytes and "Мар 2024" from six. Three
// bytes of the Russian name would end in the middle of its second letter and leave broken UTF-8 on
// the page.
std::string PageShortMonth(int year, int month, const PageWords& words) {
  std::string_view name = MonthOf(words.monthNames, month);
  // Three letters: a Cyrillic one is two bytes of UTF-8.
  return std::string(Mid(name, 1, words.htmlLang == "ru" ? 6 : 3)) + " " + std::to_string(year);
}

}  // namespace quilo
