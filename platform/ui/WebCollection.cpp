/*
 * Vets the link settings read from misc.ini and decides whether the machine is online.
 * ParseLinkTarget and IsValidMailAddress check each value; ReadLinkSettings keeps the defaults for
 * anything unset or unusable and records a problem line for each unusable value; WebLinkAction and
 * the mailto builders turn the settings into what the menu items do. IsInternetConnected asks
 * QNetworkInformation first. Only when that gives no clear answer does it match the default routes
 * of the /proc route tables against the interfaces getifaddrs reports as up.
 */
#include "platform/ui/WebCollection.h"

#include <QCoreApplication>
#include <QNetworkInformation>

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/core/IniFiles.h"

namespace {

// Flag bits of the hex flags column, shared by the IPv4 and IPv6 route tables: route up, and
// reject route.
constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;
// At most 1 MiB is read from each route table.
constexpr size_t kMaxRouteTable = 1u << 20;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsTopicChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// "name.htm" or "name.html", optionally with "#anchor"; no folders, no "..".
bool IsTopicName(std::string_view topic) {
  // "about.htm#top" gives page "about.htm" and anchor "top"; without '#', find returns npos, so
  // page is the whole topic and the anchor is empty, which passes.
  const std::string_view page = topic.substr(0, topic.find('#'));
  const std::string_view anchor = page.size() < topic.size() ? topic.substr(page.size() + 1) : std::string_view();
  // IsTopicChar excludes '/' and '\\', so a page can never name a folder; a leading '.' and any
  // ".." are rejected on top of that.
  const bool pageOk = !page.empty() && page.find("..") == std::string_view::npos && page.front() != '.' &&
                      std::all_of(page.begin(), page.end(), IsTopicChar) &&
                      (page.ends_with(".htm") || page.ends_with(".html"));
  return pageOk && std::all_of(anchor.begin(), anchor.end(), IsTopicChar);
}

// http or https, a host, and nothing that breaks out of an address (blanks, quotes,
// control characters).
bool IsWebAddress(std::string_view value) {
  std::string_view rest;
  if (StartsWithNoCase(value, "https://"))
    rest = value.substr(8);
  else if (StartsWithNoCase(value, "http://"))
    rest = value.substr(7);
  else
    return false;
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty() || host.front() == ':' || host.front() == '@')
    return false;
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\';
  });
}

std::string Trimmed(std::string s) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.back()))
    s.pop_back();
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  return s;
}

// Splits on runs of whitespace and never yields an empty field, so column indexes count only
// non-blank words.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i > start)
      fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// No "0x" prefix and at most eight digits, so the value fits in 32 bits; on a bad digit, value may
// already hold part of the number.
bool ParseHex(std::string_view s, unsigned& value) {
  if (s.empty() || s.size() > 8)
    return false;
  value = 0;
  for (char c : s) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                              : -1;
    if (d < 0)
      return false;
    value = value << 4 | static_cast<unsigned>(d);
  }
  return true;
}

// An empty field is not all zero, so a missing column never passes as a default destination or
// mask.
bool AllZero(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
}

template <class F>
void ForEachLine(std::string_view text, F f) {
  // "a\nb\n" yields "a" and "b"; the loop stops once the text is empty, so a trailing newline adds
  // no empty line.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    f(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
}

void AddUsable(std::vector<std::string>& list, std::string_view iface, unsigned flags) {
  // Skips routes that are down, reject routes and loopback; each interface is kept once, in the
  // order it first appears.
  if (!(flags & kRouteUp) || (flags & kRouteReject) || iface == "lo")
    return;
  if (std::find(list.begin(), list.end(), iface) == list.end())
    list.emplace_back(iface);
}

std::string ReadProcFile(const char* path) {
  std::string text;
  LoadSmallFile(path, kMaxRouteTable, text);
  return text;
}

bool FallbackConnected() {
  return HasDefaultRouteOnUpInterface(ReadProcFile("/proc/net/route"), ReadProcFile("/proc/net/ipv6_route"),
                                      UpInterfaces());
}

}  // namespace

bool ParseLinkTarget(std::string_view value, TLinkTarget& target) {
  // "help:" is matched ignoring case; the topic after it keeps its case.
  if (StartsWithNoCase(value, "help:")) {
    const std::string_view topic = value.substr(5);
    if (!IsTopicName(topic))
      return false;
    target = {TLinkTarget::HelpTopic, std::string(topic)};
    return true;
  }
  if (!IsWebAddress(value))
    return false;
  target = {TLinkTarget::WebAddress, std::string(value)};
  return true;
}

bool IsValidMailAddress(std::string_view address) {
  // Exactly one '@', neither first nor last, so both local and domain are non-empty and the
  // front() and back() calls below are defined.
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view local = address.substr(0, at), domain = address.substr(at + 1);
  const bool localOk = std::all_of(local.begin(), local.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._+-'").find(c) != std::string_view::npos;
  });
  const bool domainOk = domain.front() != '.' && domain.back() != '.' && domain.front() != '-' &&
                        domain.find("..") == std::string_view::npos &&
                        std::all_of(domain.begin(), domain.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
                        });
  return localOk && domainOk && local.front() != '.' && local.back() != '.';
}

TLinkSettings ReadLinkSettings(const TMemIniFile& ini) {
  TLinkSettings links;
  // ParseLinkTarget assigns only on success, so a bad value leaves the default target in links,
  // and a blank value is not reported.
  const auto readTarget = [&](const char* key, TLinkTarget& target) {
    const std::string value = Trimmed(ini.ReadString(kLinksSection, key, ""));
    if (!value.empty() && !ParseLinkTarget(value, target))
      links.Problems.push_back(std::string(key) + "=" + value +
                               ": not an http:// or https:// address, nor help: and a page of the help file");
  };
  readTarget(kWebPageKey, links.WebPage);
  readTarget(kDownloadPageKey, links.DownloadPage);
  // The mail address has no default: blank leaves SupportMail empty without a problem line.
  const std::string mail = Trimmed(ini.ReadString(kLinksSection, kSupportMailKey, ""));
  if (IsValidMailAddress(mail))
    links.SupportMail = mail;
  else if (!mail.empty())
    links.Problems.push_back(std::string(kSupportMailKey) + "=" + mail + ": not a mail address");
  return links;
}

TLinkSettings ReadLinkSettingsFile(const std::string& miscIniPath) {
  return ReadLinkSettings(TMemIniFile(miscIniPath));
}

TWebAction WebLinkAction(const TLinkTarget& target, bool connected) {
  if (target.Kind == TLinkTarget::HelpTopic)
    return TWebAction::OpenHelpTopic;
  return connected ? TWebAction::OpenWebAddress : TWebAction::WarnNoConnection;
}

std::string SupportMailLink(const TLinkSettings& links) {
  // The subject's space is already written as %20, and IsValidMailAddress admits no character that
  // would need escaping.
  return links.SupportMail.empty() ? std::string()
                                   : "mailto:" + links.SupportMail + "?subject=Orvana!%20Technical%20Support!";
}

bool IsExternalLinkScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::string AboutMailLink(const TLinkSettings& links) {
  return links.SupportMail.empty() ? std::string() : "mailto:" + links.SupportMail + "?subject=Orvana!";
}

std::string NoSupportAddressText(const std::string& miscIniPath) {
  return "No support address is set. Write it as SupportMail=name@domain in the section [" +
         std::string(kLinksSection) + "] of " + miscIniPath + " (with the program closed).";
}

std::vector<std::string> DefaultRouteInterfaces(std::string_view routeV4, std::string_view routeV6) {
  std::vector<std::string> list;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  ForEachLine(routeV4, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    unsigned flags = 0;
    // IPv4 default route: destination "00000000" and mask (column 7) all zero, flags in column 3.
    // The header line fails here because "Destination" is not all zeros.
    if (f.size() >= 8 && f[1].size() == 8 && AllZero(f[1]) && AllZero(f[7]) && ParseHex(f[3], flags))
      AddUsable(list, f[0], flags);
  });
  // destination, its prefix length, source, its prefix length, next hop, metric, refcnt,
  // use, flags, device
  ForEachLine(routeV6, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    unsigned flags = 0;
    // IPv6 default route: a 32-digit zero destination with prefix length 00; flags are in column 8
    // and the device in column 9.
    if (f.size() >= 10 && f[0].size() == 32 && AllZero(f[0]) && AllZero(f[1]) && ParseHex(f[8], flags))
      AddUsable(list, f[9], flags);
  });
  return list;
}

bool HasDefaultRouteOnUpInterface(std::string_view routeV4, std::string_view routeV6,
                                  const std::vector<std::string>& upInterfaces) {
  const std::vector<std::string> routes = DefaultRouteInterfaces(routeV4, routeV6);
  // True when some default-route interface is also up; an empty list on either side gives false.
  return std::any_of(routes.begin(), routes.end(), [&](const std::string& iface) {
    return std::find(upInterfaces.begin(), upInterfaces.end(), iface) != upInterfaces.end();
  });
}

std::vector<std::string> UpInterfaces() {
  std::vector<std::string> list;
  ifaddrs* all = nullptr;
  // If getifaddrs fails, the list is empty, so the fallback reports no connection.
  if (getifaddrs(&all) != 0)
    return list;
  for (const ifaddrs* a = all; a; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    // getifaddrs lists an interface once per address, hence the check against names already
    // listed.
    if (a->ifa_name && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
        std::find(list.begin(), list.end(), a->ifa_name) == list.end())
      list.emplace_back(a->ifa_name);
  }
  freeifaddrs(all);
  return list;
}

bool IsInternetConnected() {
  // Needs a QCoreApplication. The glib backend is loaded only if no backend is loaded yet; if that
  // load fails, the route fallback decides.
  if (QCoreApplication::instance() &&
      (QNetworkInformation::instance() || QNetworkInformation::loadBackendByName(u"glib"))) {
    switch (QNetworkInformation::instance()->reachability()) {
      case QNetworkInformation::Reachability::Online:
        return true;
      case QNetworkInformation::Reachability::Disconnected:
        return false;
      default:
        break;  // unknown, or only the local network or site: look for a default route
    }
  }
  // Reached without an application or backend, or when reachability is unknown, local-only or
  // site-only.
  return FallbackConnected();
}
