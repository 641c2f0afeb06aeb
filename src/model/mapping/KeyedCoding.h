#pragma once

#include <QtCborCommon>
#include <QString>

// The names and markers shared by KeyedEncoder and KeyedDecoder.
//
// An archive is one CBOR map: {"$archiver": "QuillmereKeyedArchive", "$version": 1,
// "$top": <number of the root object>, "$objects": [...]}. Each model object is written
// once, as a map of its class name ("$class") and the keys its encodeWithCoder wrote, and
// referred to by its number everywhere else, so shared objects and cycles come back as
// they were. The slot of an object that was only ever encoded conditionally stays null.
//
// Values: texts, numbers (doubles and integers) and flags as themselves; a list of texts,
// a list of model objects, a reference to a model object and a carried JSON value each
// under a tag of their own, so that every value reads back as the kind it was written.
namespace KeyedCoding {

// The coding classes a secure decoder is told to accept for a key. A model object's class
// is named by its model class name.
inline const QString TextClass = QStringLiteral("Text");
inline const QString NumberClass = QStringLiteral("Number"); // numbers, integers and flags
inline const QString TextListClass = QStringLiteral("TextList");
inline const QString JSONValueClass = QStringLiteral("JSONValue");

inline const QString ArchiverName = QStringLiteral("QuillmereKeyedArchive");
inline constexpr qint64 ArchiveVersion = 1;
inline const QString ArchiverKey = QStringLiteral("$archiver");
inline const QString VersionKey = QStringLiteral("$version");
inline const QString TopKey = QStringLiteral("$top");
inline const QString ObjectsKey = QStringLiteral("$objects");
inline const QString ClassKey = QStringLiteral("$class");

// Tags from the unassigned CBOR range.
inline constexpr QCborTag ObjectReferenceTag = QCborTag(0x51554f52); // number of an object
inline constexpr QCborTag ModelListTag = QCborTag(0x51554d4c);       // array of references
inline constexpr QCborTag TextListTag = QCborTag(0x5155544c);        // array of texts
inline constexpr QCborTag JSONValueTag = QCborTag(0x51554a56);       // JSON text of [value]

} // namespace KeyedCoding
