#pragma once
// Names of files going into the list or a settings file: the add-files dialog's result text,
// the extensions a drop accepts and the name rules of "Save As". Plain functions, any thread.

#include <QString>
#include <QStringList>

namespace zelmor::playlist {

// The dialog's result text: one full path, or a folder followed by each chosen name, all
// separated by single NUL characters. Returns the full paths in the order of the text; the
// folder and a name are joined with one "/", never two.
QStringList splitFileList(const QString& result);

// The result texts for the full paths a dialog reported: the inverse of splitFileList. Each run
// of several files in one folder gives one folder-and-names text, any other file its path.
QStringList fileListTexts(const QStringList& files);

// Extensions compared on the lower-cased end of the path.
bool hasAviExtension(const QString& path);       // ".avi"
bool hasSettingsExtension(const QString& path);  // ".zelmor"
// The video files the device plays: ".avi", ".mp4", ".m4v", ".mov", ".mkv", ".webm".
bool hasVideoExtension(const QString& path);

// The settings-file name "Save As" writes to: a name ending in ".zelmor" (any case) stays as
// typed; otherwise a ".avi" ending is dropped and ".Zelmor" appended.
QString settingsSaveName(const QString& chosen);

}  // namespace zelmor::playlist
