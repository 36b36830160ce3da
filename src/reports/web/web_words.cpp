#include "reports/web/web_words.hpp"

#include <algorithm>

#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr PageWords kEnglish{
    "en",
    "Quilo statistics",
    "Report window",
    "no day",
    "Outgoing calls",
    "Outgoing sessions",
    "Incoming sessions",
    "Aborted sessions",
    "Links",
    "In",
    "Out",
    "On-line",
    "Charts",
    "Reports",
    "no calls",
    ",",
    ".",
    {"B", "kB", "MB", "GB", "TB", "PB", "EB"},
    "Load by hour of day",
    "Hour the call started",
    "Calls",
    "Incoming",
    "Outgoing",
    "Traffic by day",
    "Traffic by week",
    "Day",
    "Week from",
    "Bytes",
    "Ten links with the most traffic",
    "Link",
    "Bytes in / out",
    "Mailer usage",
    "Mailer",
    "Links",
    "(none)",
    {"", "Summary link statistics", "Inbound/outbound history", "Transferred file types", "Transferred files list",
     "Top tens", "SysOp information", "Mailer usage"},
    {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    "Made",
    "Contents",
    "Index",
    "partial day",
    "partial week",
    "days of 7",
    "so far",
    "Link",
    "Traffic of the link",
    "Calls",
    "Files",
    "SysOp",
    "Phone",
    "Station",
    "Mailer",
    "Date",
    "Time",
    "Call",
    "Session",
    "Protocol",
    "CPS",
    "Name",
    "Size",
    "success",
    "aborted",
    "in",
    "out",
    "received",
    "sent",
    "Months",
    "rows",
    "Total",
    "Address",
    "unprotected",
    "netmail",
    "arcmail",
    "tics",
    "Other",
    "kB",
    "Sessions",
    "nothing in the window",
    {"TopTen On-Line", "TopTen In", "TopTen Out", "TopTen CPS"},
    "The whole report",
    "History",
    "Traffic by month",
    "Traffic by quarter",
    "Month",
    "Quarter",
    "Q",
    "Period",
    "This window",
    "The window before",
    "Change",
};

constexpr PageWords kRussian{
    "ru",
    "Статистика Quilo",
    "Окно отчёта",
    "ни одного дня",
    "Исходящие звонки",
    "Исходящие сессии",
    "Входящие сессии",
    "Прерванные сессии",
    "Линки",
    "Принято",
    "Отправлено",
    "На линии",
    "Графики",
    "Отчёты",
    "нет звонков",
    "\u00A0",
    ",",
    {"Б", "кБ", "МБ", "ГБ", "ТБ", "ПБ", "ЭБ"},
    "Нагрузка по часам суток",
    "Час начала звонка",
    "Звонки",
    "Входящие",
    "Исходящие",
    "Трафик по дням",
    "Трафик по неделям",
    "День",
    "Неделя с",
    "Байты",
    "Десять линков с наибольшим трафиком",
    "Линк",
    "Байты принято / отправлено",
    "Мейлеры",
    "Мейлер",
    "Линки",
    "(нет)",
    {"", "Сводная статистика линков", "История входящих и исходящих", "Типы переданных файлов",
     "Список переданных файлов", "Первые десятки", "Информация о сисопах", "Мейлеры"},
    {"", "января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября", "ноября",
     "декабря"},
    {"", "Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь",
     "Декабрь"},
    "Создано",
    "Содержание",
    "Главная",
    "неполный день",
    "неполная неделя",
    "дн. из 7",
    "день ещё идёт",
    "Линк",
    "Трафик линка",
    "Звонки",
    "Файлы",
    "Сисоп",
    "Телефон",
    "Станция",
    "Мейлер",
    "Дата",
    "Время",
    "Звонок",
    "Сессия",
    "Протокол",
    "Скорость",
    "Имя",
    "Размер",
    "успешно",
    "прервана",
    "вход.",
    "исх.",
    "принят",
    "отправлен",
    "Месяцы",
    "строк",
    "Итого",
    "Адрес",
    "без пароля",
    "нетмейл",
    "эхомейл",
    "тики",
    "Прочее",
    "кБ",
    "Сессии",
    "в окне ничего нет",
    {"Первая десятка по времени на линии", "Первая десятка по принятому", "Первая десятка по отправленному",
     "Первая десятка по скорости"},
    "Весь отчёт",
    "История",
    "Трафик по месяцам",
    "Трафик по кварталам",
    "Месяц",
    "Квартал",
    "кв.",
    "Период",
    "Это окно",
    "Окно перед ним",
    "Изменение",
};

}  // namespace

const PageWords& WordsOf(PageLanguage language) { return language == PageLanguage::kEnglish ? kEnglish : kRussian; }

namespace {

std::string_view MonthOf(const std::array<std::string_view, 13>& months, int month) {
  return month >= 1 && month <= 12 ? months[static_cast<std::size_t>(month)] : std::string_view("?");
}

}  // namespace

std::string PageDay(const CivilDate& date, const PageWords& words) {
  std::string_view month = MonthOf(words.dayMonths, date.month);
  // A Russian day label keeps the first three letters of its month (UTF-8: two bytes each).
  if (words.htmlLang == "ru") month = Mid(month, 1, 6);
  return TwoDigits(date.day) + " " + std::string(month);
}

std::string PageDate(const CivilDate& date, const PageWords& words) {
  return TwoDigits(date.day) + " " + std::string(MonthOf(words.dayMonths, date.month)) + " " +
         std::to_string(date.year);
}

std::string PageMonth(int year, int month, const PageWords& words) {
  return std::string(MonthOf(words.monthNames, month)) + " " + std::to_string(year);
}

}  // namespace quilo
