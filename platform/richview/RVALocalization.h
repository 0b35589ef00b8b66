#pragma once
// The languages of the editor actions, registered by name: "English (US)", "Russian",
// "German", "Francais", "Spanish", "Italian", "Portuguese (Brazilian)", "Bulgaria",
// "Chinese (Simplified)", "Chinese (Big5)", "Farsi" and "United Nations (UN)" (English
// captions). One language is current for the whole program; until a switch none is,
// and the actions keep their English captions.

#include <QString>
#include <QStringList>

class TRVActionList;

// Makes the named language current. An unknown name raises Exception with the message
// "Invalid language: " + name and leaves the current language as it was.
void RVA_SwitchLanguage(const QString& name);
// The current language's name; empty before the first switch.
QString RVA_GetLanguageName();
// The font charset of the current language; 1 (the default charset) before a switch.
int RVA_GetCharset();
QStringList RVA_GetLanguageList();
// Gives every action of the list its caption and hint in the current language.
void RVA_LocalizeActions(TRVActionList& list);
// The caption of a program's File > Exit item in the current language ("Exit" in English).
QString RVA_GetExitCaption();
// An action's caption in a language (English when the language has none for it).
// REQUIRES: language is registered.
QString RVA_GetCaption(const QString& language, const QString& actionName);
