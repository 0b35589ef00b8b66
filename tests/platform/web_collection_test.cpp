// The [Links] settings of misc.ini, what the web items do with them, and the connection
// check's fallback on given route tables.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/core/IniFiles.h"
#include "platform/ui/WebCollection.h"

namespace {

// Parses the given text as an in-memory ini file and reads the link settings from it, so each test
// states the misc.ini contents inline without touching the disk.
TLinkSettings FromText(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ReadLinkSettings(ini);
}

// Accepted values keep their kind and target: the "help:" prefix is matched in any case and
// dropped, and a web address is kept whole with its scheme's case. Refused are topics with a
// folder or a non-htm/html name, an empty topic, bare names, other schemes, and addresses with no
// host, a space or a quote.
TEST(LinkTargets, WhatASettingMayHold) {
  using K = TLinkTarget::TKind;
  // Each row holds the setting text, whether it parses, and the kind and target expected when it
  // does; rejected rows leave the kind value-initialised since it is never compared.
  struct Case {
    const char* value;
    bool ok;
    K kind;
    const char* target;
  } cases[] = {
      {"help:about.htm", true, K::HelpTopic, "about.htm"},
      {"HELP:card.htm#sounds", true, K::HelpTopic, "card.htm#sounds"},
      {"help:new_version-2.html", true, K::HelpTopic, "new_version-2.html"},
      {"https://orvana.example.net/download?x=1", true, K::WebAddress, "https://orvana.example.net/download?x=1"},
      {"HTTP://host", true, K::WebAddress, "HTTP://host"},
      {"help:../misc.ini", false, {}, ""},
      {"help:images/logo.png", false, {}, ""},
      {"help:sub/x.htm", false, {}, ""},
      {"help:.htm", false, {}, ""},
      {"help:", false, {}, ""},
      {"about.htm", false, {}, ""},
      {"ftp://host/file", false, {}, ""},
      {"file:///etc/passwd", false, {}, ""},
      {"javascript:alert(1)", false, {}, ""},
      {"https://", false, {}, ""},
      {"https:///path", false, {}, ""},
      {"https://host/a b", false, {}, ""},
      {"https://host/\"onclick", false, {}, ""},
      {"", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Seeded with a sentinel value so a refused value can be shown to leave the output untouched.
    TLinkTarget target{TLinkTarget::HelpTopic, "unchanged"};
    // ASSERT ends the test at the first wrong verdict rather than comparing a target that would
    // mean nothing.
    ASSERT_EQ(ParseLinkTarget(c.value, target), c.ok);
    if (c.ok)
      EXPECT_EQ(target, (TLinkTarget{c.kind, c.target}));
    else
      EXPECT_EQ(target.Value, "unchanged");
  }
}

// Accepted addresses have one @ with text on both sides, dots only between other characters, and
// may hold plus signs and apostrophes; refused ones include anything that would add mailto
// parameters (?, &, #), spaces, angle brackets and a domain starting with a hyphen.
TEST(LinkTargets, MailAddresses) {
  for (const char* good : {"help@orvana.example.net", "first.last+orvana@mail-host.org", "a@b", "o'neil@x.ie"})
    EXPECT_TRUE(IsValidMailAddress(good)) << good;
  for (const char* bad : {"", "help", "@host", "help@", "a@@b", "a@b@c", "a b@c", "a@b?subject=x", "a@b&cc=c@d",
                          "a@.b", "a@b.", "a@b..c", ".a@b", "a.@b", "a@b#x", "<a@b>", "a@-b"})
    EXPECT_FALSE(IsValidMailAddress(bad)) << bad;
}

// A file with no text, a file with no [Links] section, and a [Links] section with empty or blank
// values all give the help-topic defaults and no mail address; empty counts as not set, so no
// Problems are recorded.
TEST(LinkSettings, ShippedDefaultsOpenTheHelpAndSetNoAddress) {
  for (const char* text : {"", "[LANGUAGE]\n0004=de\n", "[Links]\nWebPage=\nDownloadPage=  \nSupportMail=\n"}) {
    SCOPED_TRACE(text);
    const TLinkSettings links = FromText(text);
    EXPECT_EQ(links.WebPage, (TLinkTarget{TLinkTarget::HelpTopic, "about.htm"}));
    EXPECT_EQ(links.DownloadPage, (TLinkTarget{TLinkTarget::HelpTopic, "newversion.htm"}));
    EXPECT_TRUE(links.SupportMail.empty());
    EXPECT_TRUE(links.Problems.empty());
    EXPECT_EQ(SupportMailLink(links), "");
    EXPECT_EQ(AboutMailLink(links), "");
  }
  // The shipped default strings must parse to exactly what a default-constructed TLinkSettings
  // holds, so the two definitions cannot drift apart.
  TLinkTarget webDefault, downloadDefault;
  ASSERT_TRUE(ParseLinkTarget(kDefaultWebPage, webDefault));
  ASSERT_TRUE(ParseLinkTarget(kDefaultDownloadPage, downloadDefault));
  EXPECT_EQ(webDefault, TLinkSettings{}.WebPage);
  EXPECT_EQ(downloadDefault, TLinkSettings{}.DownloadPage);
}

// Section and key names match in any case and spaces around values are trimmed; both mail links
// add a %20-encoded subject, and the support link's subject is longer than the About one.
TEST(LinkSettings, ConfiguredLinksAndTheMailLinks) {
  const TLinkSettings links = FromText(
      "[LANGUAGE]\n0004=en\n[links]\n"
      "webpage = https://orvana.example.net/\n"
      "DownloadPage=help:newversion.htm#install\n"
      "SupportMail= support@orvana.example.net \n");
  EXPECT_EQ(links.WebPage, (TLinkTarget{TLinkTarget::WebAddress, "https://orvana.example.net/"}));
  EXPECT_EQ(links.DownloadPage, (TLinkTarget{TLinkTarget::HelpTopic, "newversion.htm#install"}));
  EXPECT_EQ(SupportMailLink(links), "mailto:support@orvana.example.net?subject=Orvana!%20Technical%20Support!");
  EXPECT_EQ(AboutMailLink(links), "mailto:support@orvana.example.net?subject=Orvana!");
  EXPECT_TRUE(links.Problems.empty());
}

// Each unusable value falls back to its default and adds one Problem naming its key, in the order
// WebPage, DownloadPage, SupportMail; the first Problem also quotes the refused value.
TEST(LinkSettings, UnusableValuesCountAsNotSetAndAreNamed) {
  const TLinkSettings links = FromText(
      "[Links]\nWebPage=file:///bin/sh\nDownloadPage=help:../../etc/passwd\nSupportMail=x@y?cc=z@w\n");
  EXPECT_EQ(links.WebPage, TLinkSettings{}.WebPage);
  EXPECT_EQ(links.DownloadPage, TLinkSettings{}.DownloadPage);
  EXPECT_EQ(links.SupportMail, "");
  ASSERT_EQ(links.Problems.size(), 3u);
  EXPECT_NE(links.Problems[0].find("WebPage=file:///bin/sh"), std::string::npos);
  EXPECT_NE(links.Problems[1].find("DownloadPage="), std::string::npos);
  EXPECT_NE(links.Problems[2].find("SupportMail="), std::string::npos);
}

// A missing file gives the defaults; once the key is written and UpdateFile saves it, the value
// reads back. The no-address text must name the file's path, the section and the key.
TEST(LinkSettings, ReadFromTheFileBesideTheProgram) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("misc.ini")).toStdString();
  EXPECT_EQ(ReadLinkSettingsFile(path).WebPage, TLinkSettings{}.WebPage);  // no file yet
  TMemIniFile ini(path);
  ini.WriteString(kLinksSection, kSupportMailKey, "help@orvana.example.net");
  ini.UpdateFile();
  EXPECT_EQ(ReadLinkSettingsFile(path).SupportMail, "help@orvana.example.net");
  const std::string text = NoSupportAddressText(path);
  EXPECT_NE(text.find(path), std::string::npos);
  EXPECT_NE(text.find("SupportMail="), std::string::npos);
  EXPECT_NE(text.find("[Links]"), std::string::npos);
}

// Help topics open whatever the connection; only a web address depends on the flag and becomes a
// warning when offline.
TEST(WebItems, ConnectionDecidesOnlyForWebAddresses) {
  const TLinkTarget topic{TLinkTarget::HelpTopic, "about.htm"};
  const TLinkTarget site{TLinkTarget::WebAddress, "https://orvana.example.net/"};
  EXPECT_EQ(WebLinkAction(topic, true), TWebAction::OpenHelpTopic);
  EXPECT_EQ(WebLinkAction(topic, false), TWebAction::OpenHelpTopic);
  EXPECT_EQ(WebLinkAction(site, true), TWebAction::OpenWebAddress);
  EXPECT_EQ(WebLinkAction(site, false), TWebAction::WarnNoConnection);
}

// Route tables as the kernel writes them.
constexpr char kRouteV4[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// A table whose only route is not a default route.
constexpr char kRouteV4NoDefault[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
// A default route that the "default route not up" case expects to be ignored.
constexpr char kRouteV4DefaultDown[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "wlan0\t00000000\t0100A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
// IPv6 rows on eth1 and lo; per its case, only the eth1 default counts and the rejecting route on
// lo does not.
constexpr char kRouteV6[] =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth1\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth1\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
// The same rejecting default, now on eth1: it does not count even when eth1 is up.
constexpr char kRouteV6RejectOnly[] =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200     eth1\n";

// DefaultRouteInterfaces lists the interfaces that hold a usable default route, IPv4 table first,
// then IPv6. HasDefaultRouteOnUpInterface is true only when one of them is in the up list.
// Loopback, header rows and junk lines are never counted and cause no failure.
TEST(ConnectionFallback, DefaultRouteOnAnInterfaceThatIsUp) {
  using V = std::vector<std::string>;
  // Each row holds the two table texts, the interfaces reported up, the expected route interfaces
  // and the expected verdict.
  struct Case {
    const char* name;
    const char* v4;
    const char* v6;
    V up;
    V routes;
    bool connected;
  } cases[] = {
      {"IPv4 default", kRouteV4, "", {"eth0"}, {"eth0"}, true},
      {"its interface is down", kRouteV4, "", {"wlan0"}, {"eth0"}, false},
      {"no default route", kRouteV4NoDefault, "", {"wlan0"}, {}, false},
      {"default route not up", kRouteV4DefaultDown, "", {"wlan0"}, {}, false},
      {"IPv6 only; the rejecting lo route does not count", "", kRouteV6, {"eth1"}, {"eth1"}, true},
      {"IPv6 rejecting default only", "", kRouteV6RejectOnly, {"eth1"}, {}, false},
      {"both tables", kRouteV4, kRouteV6, {"eth1"}, {"eth0", "eth1"}, true},
      {"loopback only", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\nlo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", "", {"lo"}, {}, false},
      {"no tables", "", "", {"eth0"}, {}, false},
      {"junk", "eth0 00000000 zz 0x3\n\n\t\neth0\n", "0 0 0\n", {"eth0"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions take the tables as text, so the fallback is checked without reading the
    // system's own route files.
    EXPECT_EQ(DefaultRouteInterfaces(c.v4, c.v6), c.routes);
    EXPECT_EQ(HasDefaultRouteOnUpInterface(c.v4, c.v6, c.up), c.connected);
  }
}

}  // namespace
