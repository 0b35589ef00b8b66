#pragma once
// The program's web page, download page and support address, and the connection check
// that guards the web items.
//
// The links are settings of the section [Links] of "misc.ini" beside the program, read
// at start:
//   WebPage=      "Help Online..."      an http:// or https:// address, or "help:" and a
//   DownloadPage= "Check for Updates"   topic of orvhelp.chm ("help:about.htm")
//   SupportMail=  "Technical Support..." and the about box: a mail address
// A missing or empty value takes the shipped default: the help topics "about.htm" and
// "newversion.htm", and no support address. A value that is set but cannot be used
// (another scheme, a topic with a folder, a malformed address) counts as not set and is
// named in Problems, so that the program can say so.

#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

inline constexpr char kLinksSection[] = "Links";
inline constexpr char kWebPageKey[] = "WebPage";
inline constexpr char kDownloadPageKey[] = "DownloadPage";
inline constexpr char kSupportMailKey[] = "SupportMail";
inline constexpr char kDefaultWebPage[] = "help:about.htm";
inline constexpr char kDefaultDownloadPage[] = "help:newversion.htm";

// Where a web item leads: a topic of the help file (Value "about.htm") or an address.
struct TLinkTarget {
  enum TKind { HelpTopic, WebAddress } Kind = HelpTopic;
  std::string Value;
  bool operator==(const TLinkTarget&) const = default;
};

struct TLinkSettings {
  TLinkTarget WebPage{TLinkTarget::HelpTopic, "about.htm"};
  TLinkTarget DownloadPage{TLinkTarget::HelpTopic, "newversion.htm"};
  std::string SupportMail;            // empty: none set
  std::vector<std::string> Problems;  // one line per value that was set but not usable
};

// A value as the settings hold it; false when it is neither a help topic nor an http or
// https address.
bool ParseLinkTarget(std::string_view value, TLinkTarget& target);
// Whether a link of that scheme (lower case) may leave the program for the desktop's
// browser or mail program: http, https and mailto.
bool IsExternalLinkScheme(std::string_view scheme);
// A plain address (local@domain) that can stand in a mailto link without escaping.
bool IsValidMailAddress(std::string_view address);

TLinkSettings ReadLinkSettings(const TMemIniFile& ini);
// misc.ini at miscIniPath; a missing file gives the defaults.
TLinkSettings ReadLinkSettingsFile(const std::string& miscIniPath);

// What "Help Online..." and "Check for Updates" do: a help topic opens whatever the
// connection (which then only decides the wording); an address opens when connected,
// else the no-connection warning shows.
enum class TWebAction { OpenHelpTopic, OpenWebAddress, WarnNoConnection };
TWebAction WebLinkAction(const TLinkTarget& target, bool connected);

// "mailto:<address>?subject=Orvana!%20Technical%20Support!"; empty without an address.
std::string SupportMailLink(const TLinkSettings& links);
// The about box's link: "mailto:<address>?subject=Orvana!"; empty without an address.
std::string AboutMailLink(const TLinkSettings& links);
// What "Technical Support..." tells when no address is set: where to set one.
std::string NoSupportAddressText(const std::string& miscIniPath);

// The connection check. QNetworkInformation's "glib" backend answers when it can tell
// (online, or disconnected); otherwise, or without a QCoreApplication, the fallback: an
// interface other than loopback is up and running and holds a default route.
bool IsInternetConnected();

// The fallback's parts, on given tables. routeV4 is the text of /proc/net/route, routeV6
// that of /proc/net/ipv6_route; the result lists the interfaces of usable default routes
// (up, not rejecting, not "lo"), each once.
std::vector<std::string> DefaultRouteInterfaces(std::string_view routeV4, std::string_view routeV6);
bool HasDefaultRouteOnUpInterface(std::string_view routeV4, std::string_view routeV6,
                                  const std::vector<std::string>& upInterfaces);
// The interfaces that are up and running, loopback excepted (getifaddrs).
std::vector<std::string> UpInterfaces();
