/*
 * Keeps the list of inspection events and moves it to and from its XML file. ConstInspEvents owns
 * the events and hands out plain pointers, which stay valid until ClearAll or the list's end.
 * SaveEventsFile writes one element per event, with its fields as attributes, and LoadEventsFile
 * reads the same names back into a list that it empties first. A file that it cannot accept is
 * renamed to the path from BackupPathFor. Loading makes no event current, as the file does not
 * record one.
 */
#include "ConstInspEvents.h"

#include "Encoding.h"
#include "FileXML.h"
#include "WinFile.h"

#include <tinyxml.h>

#include <string>

namespace {

const char kRoot[] = "ConstructionInspection";
const char kEventsElement[] = "Events";
const char kEventElement[] = "Event";

CString AttributeText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? CString(vl::enc::FromUtf8(value).c_str()) : CString();
}

bool FileExists(const CString& path)
{
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void ConstInspEvents::ClearAll()
{
    // m_pCurrent points into the list, so it must not outlive the events deleted here.
    m_pCurrent = nullptr;
    m_Events.clear();
}

ConstInspEvent* ConstInspEvents::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Events[static_cast<std::size_t>(index)].get() : nullptr;
}

ConstInspEvent* ConstInspEvents::Append(std::unique_ptr<ConstInspEvent> event)
{
    if (!event)
        return nullptr;
    m_Events.push_back(std::move(event));
    return m_Events.back().get();
}

// IDs are compared exactly, case included. Append does not check for duplicates; of two equal IDs
// the first is returned.
ConstInspEvent* ConstInspEvents::Find(const CString& id) const
{
    for (const auto& event : m_Events)
        if (event->GetId() == id)
            return event.get();
    return nullptr;
}

namespace vl::inspection {

bool IsSafeEventId(const CString& id)
{
    const int length = id.GetLength();
    if (length < 1 || length > kMaxEventIdChars)
        return false;
    // With no separator or dot allowed, an ID stays a single name part: "A-01" passes, "A.1" and
    // "A\1" do not.
    for (int i = 0; i < length; ++i) {
        const wchar_t c = id[i];
        const bool ok = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
                        c == L'_' || c == L'-';
        if (!ok)
            return false;
    }
    return true;
}

int SaveEventsFile(const ConstInspEvents& events, const CString& path)
{
    TiXmlDocument document;
    // The document owns every node linked into it, directly or through a parent, and deletes them,
    // so the plain new calls need no delete.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRoot);
    root->SetAttribute("Version", "1");
    document.LinkEndChild(root);
    auto* list = new TiXmlElement(kEventsElement);
    root->LinkEndChild(list);
    for (int i = 0; i < events.GetCount(); ++i) {
        const ConstInspEvent* event = events.GetAt(i);
        auto* element = new TiXmlElement(kEventElement);
        element->SetAttribute("ID", vl::xml::ToXmlText(event->GetId()).c_str());
        element->SetAttribute("Device", vl::xml::ToXmlText(event->GetDevice()).c_str());
        element->SetAttribute("User", vl::xml::ToXmlText(event->GetUser()).c_str());
        element->SetAttribute("DateStart", vl::xml::ToXmlText(event->GetDateStart()).c_str());
        element->SetAttribute("DateUpdate", vl::xml::ToXmlText(event->GetDateUpdate()).c_str());
        element->SetAttribute("ReportCreated", vl::xml::ToXmlText(event->GetReportCreatedText()).c_str());
        list->LinkEndChild(element);
    }
    return vl::xml::SaveDocument(document, std::wstring_view(path.GetString(), path.GetLength())) ? 1 : 0;
}

CString BackupPathFor(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    CString candidate = folder + L"Construction Inspection.bak.xml";
    // The first name tried has no number and the next is ".bak2.xml". The search ends at 9999 even
    // if that name is taken; MoveFile then fails, because it does not replace an existing file.
    for (int n = 2; FileExists(candidate) && n < 10000; ++n)
        candidate.Format(L"%sConstruction Inspection.bak%d.xml", folder.GetString(), n);
    return candidate;
}

int LoadEventsFile(ConstInspEvents& events, const CString& path, CString* backup)
{
    events.ClearAll();
    if (backup)
        backup->Empty();
    // Without a file there is nothing to set aside: the list stays empty and no backup is made.
    if (!FileExists(path))
        return 0;
    TiXmlDocument document;
    const bool parsed = vl::xml::LoadDocument(document, std::wstring_view(path.GetString(), path.GetLength()));
    const TiXmlElement* root = parsed ? document.FirstChildElement(kRoot) : nullptr;
    int version = 0;
    // Version is read only when the root was found, and a missing or non-numeric one counts as not
    // accepted.
    const bool versionOk = root && root->QueryIntAttribute("Version", &version) == TIXML_SUCCESS && version == 1;
    const TiXmlElement* list = versionOk ? root->FirstChildElement(kEventsElement) : nullptr;
    if (!list) {
        // Keep what could not be read: the next save would replace it.
        const CString aside = BackupPathFor(path);
        if (MoveFile(path, aside) && backup)
            *backup = aside;
        return 0;
    }
    for (const TiXmlElement* e = list->FirstChildElement(kEventElement); e; e = e->NextSiblingElement(kEventElement)) {
        auto event = std::make_unique<ConstInspEvent>();
        event->SetId(AttributeText(e, "ID"));
        event->SetDevice(AttributeText(e, "Device"));
        event->SetUser(AttributeText(e, "User"));
        event->SetDateStart(AttributeText(e, "DateStart"));
        event->SetDateUpdate(AttributeText(e, "DateUpdate"));
        event->SetReportCreatedText(AttributeText(e, "ReportCreated"));
        events.Append(std::move(event));
    }
    return 1;
}

} // namespace vl::inspection
