/*
 * Lists, as one constant table, every key TLanguages reads from a language file, together with
 * what the key's value sets and what form it must take. TLanguages::ApplyLanguage walks
 * kLanguageKeys from first to last. It first checks that a file holds a value for at least one
 * row, then hands each row's value to the target the row names, skipping the about box's rows. The
 * row order is therefore the order in which the window's texts change, and a later row may rely on
 * texts an earlier row has already set.
 */
#pragma once
// The keys of a language file, "langs/<code>.lng" beside the program: an INI file whose values
// are UTF-8 text of at most 2047 bytes. The main window reads the keys of the sections
// "MainMenu" to "DailyTip" in the order of kLanguageKeys each time it applies a language;
// the about box reads "AboutUs" and "Language" itself. Keys not listed here are not read.

#include <cstdint>
#include <string_view>

// What the program does with a value, which decides what the value may hold.
enum class TLanguageValue : uint8_t {
  // Text rows are given as read: one aimed at a text table or dialog fills that slot, a tool
  // button takes the value as its hint and a tab sheet as its caption; a Text row whose target
  // matches none of these raises an Exception.
  Text,      // a caption, hint or message shown as it stands
  // Caption rows go only to the menu item that the controls' MenuItem function finds under the
  // target's name; when it finds none, the row raises an Exception that ends the apply.
  Caption,   // a menu caption: may mark one accelerator with "&"
  // Only the applying code turns a Lines value into lines: each "@" piece gets a CR LF, so
  // "Yes@No" reaches its target as "Yes\r\nNo\r\n". At start-up, message text 2 is converted the
  // same way.
  Lines,     // "@" separates the lines of the text
  // Where this code builds the HTML itself (ElHTMLLabel1 and the tip heading), the value goes
  // unescaped between a fixed opening of image, bold and font tags and their closing tags, so any
  // markup in it would be read as part of the label's HTML.
  Html,      // put inside an HTML text: no "<", ">" or "&"
  // Format values are stored unchanged; the "%s" (or for FormatD the "%d") must be written in the
  // file's text itself, since nothing here adds it.
  FormatS,   // a format with one "%s" (the head word)
  FormatD,   // a format with one "%d" (a number)
  // Reserved rows are still read and written into their FUITexts or FMessageTexts slot, so a file
  // value there replaces the empty text; they also count when a file is checked for holding any
  // key.
  Reserved,  // read into a text table entry that nothing shows; left empty
};

// One row of the table: the INI section and key to read, where the value goes and what form it
// takes. TLanguages::Assign picks the destination from the shape of Target alone: "FUITexts[n]",
// "FMessageTexts[n]", "ElPromptDialog1.Texts[n]", the three folder-dialog names, the
// "frmDailyTip." prefix, ElHTMLLabel1, and otherwise a control or menu item of that name.
struct TLanguageKey {
  // Compared as text with "AboutUs" and "Language" to leave the about box's rows out of the main
  // window's pass.
  std::string_view Section;
  // Four digits kept as text, so "0051" is read as written. The keys are not in rising order in
  // the table; the row order, not the key, decides when a value is applied.
  std::string_view Key;
  // The control or text the value sets (a control of the main window unless the section
  // says otherwise; for the keys 0157 to 0175 the tool button ElToolButton<key - 105>).
  std::string_view Target;
  // Only Lines and Caption change what the code does with a value; the other kinds describe what
  // the file may hold.
  TLanguageValue Kind;
};

// Row order matters: the Hint rows 0041 and 0042 come before the Title row for ElTabSheet5, whose
// assignment copies FUITexts[0] or [1] into the reading page's caption, so that page takes the new
// language's text in the same pass. For rows 0157 to 0175 the button number is the key minus 105;
// for example, 0160 gives ElToolButton55. A file holding only Language/Name still passes the
// any-key check, and then every other text is emptied.
inline constexpr TLanguageKey kLanguageKeys[] = {
    {"MainMenu", "0000", "miFile", TLanguageValue::Caption},
    {"MainMenu", "0001", "miEdit", TLanguageValue::Caption},
    {"MainMenu", "0002", "miFont", TLanguageValue::Caption},
    {"MainMenu", "0003", "miParagraph", TLanguageValue::Caption},
    {"MainMenu", "0004", "miFormat", TLanguageValue::Caption},
    {"MainMenu", "0005", "miInsert", TLanguageValue::Caption},
    {"MainMenu", "0006", "miTable", TLanguageValue::Caption},
    {"MainMenu", "0008", "smiTopics", TLanguageValue::Caption},
    {"MainMenu", "0009", "smiDailyTip", TLanguageValue::Caption},
    {"MainMenu", "0010", "smiOnline", TLanguageValue::Caption},
    {"MainMenu", "0011", "smiUpdates", TLanguageValue::Caption},
    {"MainMenu", "0012", "smiTechSupp", TLanguageValue::Caption},
    {"MainMenu", "0014", "smiAboutUs", TLanguageValue::Caption},

    {"Toolbox", "0015", "tbRedirect", TLanguageValue::Text},
    {"Toolbox", "0016", "tbReadStep", TLanguageValue::Text},
    {"Toolbox", "0017", "tbReadReplay", TLanguageValue::Text},
    {"Toolbox", "0018", "tbReadStop", TLanguageValue::Text},
    {"Toolbox", "0020", "ConvBtn", TLanguageValue::Text},
    {"Toolbox", "0021", "tbHelpMain", TLanguageValue::Text},
    {"Toolbox", "0022", "tbAboutUs", TLanguageValue::Text},
    {"Toolbox", "0023", "tbExit", TLanguageValue::Text},
    {"Toolbox", "0024", "tbExtendDB", TLanguageValue::Text},
    {"Toolbox", "0025", "tbNewRec", TLanguageValue::Text},
    {"Toolbox", "0026", "tbAddRec", TLanguageValue::Text},
    {"Toolbox", "0027", "tbFirstRec", TLanguageValue::Text},
    {"Toolbox", "0028", "tbPriorRec", TLanguageValue::Text},
    {"Toolbox", "0029", "tbNextRec", TLanguageValue::Text},
    {"Toolbox", "0030", "tbLastRec", TLanguageValue::Text},
    {"Toolbox", "0031", "tbDelRec", TLanguageValue::Text},
    {"Toolbox", "0032", "tbDelAllRecs", TLanguageValue::Text},
    {"Toolbox", "0033", "tbUpdateRec", TLanguageValue::Text},
    {"Toolbox", "0034", "tbAddSound", TLanguageValue::Text},
    {"Toolbox", "0035", "tbDelSound", TLanguageValue::Text},
    {"Toolbox", "0156", "tbSoundUp", TLanguageValue::Text},
    {"Toolbox", "0157", "ElToolButton52", TLanguageValue::Text},
    {"Toolbox", "0158", "ElToolButton53", TLanguageValue::Text},
    {"Toolbox", "0159", "ElToolButton54", TLanguageValue::Text},
    {"Toolbox", "0160", "ElToolButton55", TLanguageValue::Text},
    {"Toolbox", "0161", "ElToolButton56", TLanguageValue::Text},
    {"Toolbox", "0162", "ElToolButton57", TLanguageValue::Text},
    {"Toolbox", "0163", "ElToolButton58", TLanguageValue::Text},
    {"Toolbox", "0164", "ElToolButton59", TLanguageValue::Text},
    {"Toolbox", "0165", "ElToolButton60", TLanguageValue::Text},
    {"Toolbox", "0166", "ElToolButton61", TLanguageValue::Text},
    {"Toolbox", "0167", "ElToolButton62", TLanguageValue::Text},
    {"Toolbox", "0168", "ElToolButton63", TLanguageValue::Text},
    {"Toolbox", "0169", "ElToolButton64", TLanguageValue::Text},
    {"Toolbox", "0170", "ElToolButton65", TLanguageValue::Text},
    {"Toolbox", "0171", "ElToolButton66", TLanguageValue::Text},
    {"Toolbox", "0172", "ElToolButton67", TLanguageValue::Text},
    {"Toolbox", "0173", "ElToolButton68", TLanguageValue::Text},
    {"Toolbox", "0174", "ElToolButton69", TLanguageValue::Text},
    {"Toolbox", "0175", "ElToolButton70", TLanguageValue::Text},
    {"Toolbox", "0139", "ElFolderDialog1.CustomButtonCaption", TLanguageValue::Text},
    {"Toolbox", "0140", "ElFolderDialog1.DialogTitle", TLanguageValue::Text},
    {"Toolbox", "0141", "ElFolderDialog1.Prompt", TLanguageValue::Text},

    {"Title", "0036", "ElHTMLLabel1", TLanguageValue::Html},

    {"Hint", "0041", "FUITexts[0]", TLanguageValue::Text},
    {"Hint", "0042", "FUITexts[1]", TLanguageValue::Text},
    {"Hint", "0043", "FUITexts[2]", TLanguageValue::Reserved},
    {"Hint", "0044", "FUITexts[3]", TLanguageValue::FormatD},
    {"Hint", "0045", "FUITexts[4]", TLanguageValue::Html},
    {"Hint", "0046", "FUITexts[5]", TLanguageValue::Reserved},
    {"Hint", "0047", "FUITexts[6]", TLanguageValue::Reserved},
    {"Hint", "0048", "FUITexts[7]", TLanguageValue::Reserved},
    {"Hint", "0049", "FUITexts[8]", TLanguageValue::Reserved},
    {"Hint", "0050", "FUITexts[9]", TLanguageValue::Text},
    {"Hint", "0051", "FMessageTexts[0]", TLanguageValue::Text},
    {"Hint", "0052", "FMessageTexts[1]", TLanguageValue::Text},
    {"Hint", "0053", "FMessageTexts[2]", TLanguageValue::Lines},
    {"Hint", "0054", "FMessageTexts[3]", TLanguageValue::Reserved},
    {"Hint", "0055", "FMessageTexts[4]", TLanguageValue::Reserved},
    {"Hint", "0056", "FMessageTexts[5]", TLanguageValue::Reserved},
    {"Hint", "0057", "FMessageTexts[6]", TLanguageValue::Reserved},
    {"Hint", "0058", "FMessageTexts[7]", TLanguageValue::Reserved},
    {"Hint", "0059", "FMessageTexts[8]", TLanguageValue::Reserved},
    {"Hint", "0060", "FMessageTexts[9]", TLanguageValue::Reserved},

    {"Title", "0039", "ElTabSheet1", TLanguageValue::Text},
    {"Title", "0040", "ElTabSheet2", TLanguageValue::Text},
    {"Title", "0148", "ElTabSheet3", TLanguageValue::Text},
    {"Title", "0038", "ElTabSheet5", TLanguageValue::Text},

    {"PopMenu", "0111", "miSkimmoRead", TLanguageValue::Caption},
    {"PopMenu", "0112", "miUsualRead", TLanguageValue::Caption},
    {"PopMenu", "0113", "miCurPara", TLanguageValue::Caption},
    {"PopMenu", "0114", "miFullPage", TLanguageValue::Caption},
    {"PopMenu", "0142", "miAbout", TLanguageValue::Caption},
    {"PopMenu", "0143", "miHelp", TLanguageValue::Caption},
    {"PopMenu", "0144", "miShowWindow", TLanguageValue::Caption},
    {"PopMenu", "0145", "miHideWindow", TLanguageValue::Caption},
    {"PopMenu", "0146", "miShowBalloonHint", TLanguageValue::Caption},
    {"PopMenu", "0147", "miExit", TLanguageValue::Caption},
    {"PopMenu", "0149", "miShowHints", TLanguageValue::Caption},
    {"PopMenu", "0150", "miHideHints", TLanguageValue::Caption},
    {"PopMenu", "0151", "miTempo", TLanguageValue::Caption},
    {"PopMenu", "0152", "smiQuick", TLanguageValue::Caption},
    {"PopMenu", "0153", "smiNormal", TLanguageValue::Caption},
    {"PopMenu", "0154", "smiSlow", TLanguageValue::Caption},
    {"PopMenu", "0155", "smiVSlow", TLanguageValue::Caption},

    {"Dialog", "0061", "ElPromptDialog1.Texts[0]", TLanguageValue::Text},
    {"Dialog", "0062", "ElPromptDialog1.Texts[1]", TLanguageValue::Lines},
    {"Dialog", "0063", "ElPromptDialog1.Texts[2]", TLanguageValue::FormatS},
    {"Dialog", "0064", "ElPromptDialog1.Texts[3]", TLanguageValue::Text},
    {"Dialog", "0065", "ElPromptDialog1.Texts[4]", TLanguageValue::FormatS},
    {"Dialog", "0066", "ElPromptDialog1.Texts[5]", TLanguageValue::Text},
    {"Dialog", "0067", "ElPromptDialog1.Texts[6]", TLanguageValue::Text},
    {"Dialog", "0068", "ElPromptDialog1.Texts[7]", TLanguageValue::Text},
    {"Dialog", "0071", "ElPromptDialog1.Texts[10]", TLanguageValue::Text},

    {"DailyTip", "0073", "frmDailyTip.ElFormCaption1", TLanguageValue::Text},
    {"DailyTip", "0074", "frmDailyTip.ElHTMLLabel1", TLanguageValue::Html},
    {"DailyTip", "0075", "frmDailyTip.ckShowTips", TLanguageValue::Text},
    {"DailyTip", "0076", "frmDailyTip.gbNextTip", TLanguageValue::Text},
    {"DailyTip", "0077", "frmDailyTip.gbClose", TLanguageValue::Text},
    {"DailyTip", "0078", "frmDailyTip.FTips[0]", TLanguageValue::Text},
    {"DailyTip", "0079", "frmDailyTip.FTips[1]", TLanguageValue::Text},
    {"DailyTip", "0080", "frmDailyTip.FTips[2]", TLanguageValue::Text},
    {"DailyTip", "0081", "frmDailyTip.FTips[3]", TLanguageValue::Text},
    {"DailyTip", "0082", "frmDailyTip.FTips[4]", TLanguageValue::Text},
    {"DailyTip", "0083", "frmDailyTip.FTips[5]", TLanguageValue::Text},
    {"DailyTip", "0084", "frmDailyTip.FTips[6]", TLanguageValue::Text},
    {"DailyTip", "0085", "frmDailyTip.FTips[7]", TLanguageValue::Text},
    {"DailyTip", "0086", "frmDailyTip.FTips[8]", TLanguageValue::Text},
    {"DailyTip", "0087", "frmDailyTip.FTips[9]", TLanguageValue::Text},
    {"DailyTip", "0088", "frmDailyTip.FTips[10]", TLanguageValue::Text},
    {"DailyTip", "0089", "frmDailyTip.FTips[11]", TLanguageValue::Text},
    {"DailyTip", "0090", "frmDailyTip.FTips[12]", TLanguageValue::Text},
    {"DailyTip", "0091", "frmDailyTip.FTips[13]", TLanguageValue::Text},
    {"DailyTip", "0092", "frmDailyTip.FTips[14]", TLanguageValue::Text},
    {"DailyTip", "0093", "frmDailyTip.FTips[15]", TLanguageValue::Text},
    {"DailyTip", "0094", "frmDailyTip.FTips[16]", TLanguageValue::Text},
    {"DailyTip", "0095", "frmDailyTip.FTips[17]", TLanguageValue::Text},

    // The about box: its caption, close button, page lines 1 to 8 and tab captions; the
    // language's own name is page line 0. The lines go into the box's HTML text.
    {"AboutUs", "0115", "frmAboutUs.ElFormCaption1", TLanguageValue::Text},
    {"AboutUs", "0118", "frmAboutUs.ElGrButton1", TLanguageValue::Text},
    {"AboutUs", "0119", "frmAboutUs line 1", TLanguageValue::Html},
    {"AboutUs", "0120", "frmAboutUs line 2", TLanguageValue::Html},
    {"AboutUs", "0121", "frmAboutUs line 3", TLanguageValue::Html},
    {"AboutUs", "0122", "frmAboutUs line 4", TLanguageValue::Html},
    {"AboutUs", "0123", "frmAboutUs line 5", TLanguageValue::Html},
    {"AboutUs", "0124", "frmAboutUs line 6", TLanguageValue::Html},
    {"AboutUs", "0125", "frmAboutUs line 7", TLanguageValue::Html},
    {"AboutUs", "0130", "frmAboutUs line 8", TLanguageValue::Html},
    {"AboutUs", "0126", "frmAboutUs.ElTabSheet1", TLanguageValue::Text},
    {"AboutUs", "0127", "frmAboutUs.ElTabSheet2", TLanguageValue::Text},
    {"AboutUs", "0128", "frmAboutUs.ElTabSheet3", TLanguageValue::Text},
    {"AboutUs", "0129", "frmAboutUs.ElTabSheet4", TLanguageValue::Text},
    {"Language", "Name", "frmAboutUs line 0", TLanguageValue::Html},
};

// The lower-case codes of the 13 language files, in the order of the language index.
inline constexpr std::string_view kLanguageFileCodes[] = {
    "ar", "bg", "zh", "en", "fr", "de", "he", "it", "ja", "pt_br", "ru", "es", "un",
};
