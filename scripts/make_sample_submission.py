#!/usr/bin/env python3
"""Writes the synthetic EU sample application shipped with the viewer.

    python3 scripts/make_sample_submission.py [OUTPUT]   (default: app/sample-submission)

Three sequences of an invented product ("Examplamide"), with the lifecycles real ones have:
  0000  initial application: documents in Modules 1 to 5 (one of them an RTF); the drug
        substance's name holds a blank, its folder a hyphen in its place
  0001  response: replaces the clinical overview, appends to the introduction and to the
        tabular listing, and brings the nonclinical overview, a heading that comes before
        the clinical overview
  0002  variation: deletes the nonclinical literature references, the application form (in
        Module 1, where a delete has no file) and the introduction's appendix, and replaces
        the tabular listing's appendix

Every PDF holds searchable text with a phrase found in no other document, for example
"quartz heron" only in the 0001 clinical overview. The DTDs are the project's copies in
tests/fixtures/ectd (or those in the folder ECTD_DIR names).
Checksums and index-md5.txt are computed here, so the output always validates.
"""
import hashlib
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DTDS = ["ich-ectd-3-2.dtd", "eu-regional.dtd", "eu-envelope.mod", "eu-leaf.mod"]


def ectd_dir():
    for candidate in (os.environ.get("ECTD_DIR"), os.path.join(ROOT, "tests", "fixtures", "ectd")):
        if candidate and all(os.path.isfile(os.path.join(candidate, d)) for d in DTDS):
            return candidate
    sys.exit("No folder with the eCTD DTDs found; set ECTD_DIR.")


def pdf_text(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def pdf(title, lines):
    """A one-page PDF with the title and lines in Helvetica, text extractable."""
    content = ["BT", "/F1 16 Tf", "72 740 Td", "(%s) Tj" % pdf_text(title), "/F1 11 Tf"]
    for line in lines:
        content += ["0 -20 Td", "(%s) Tj" % pdf_text(line)]
    content.append("ET")
    stream = "\n".join(content).encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
        b"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Title (%s) /Producer (sample generator) >>" % pdf_text(title).encode("latin-1"),
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 6 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def rtf(title, lines):
    body = "\\par\n".join([title] + lines)
    return ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n\\f0\\fs22 %s\\par\n}\n"
            % body).encode("latin-1")


def md5(data):
    return hashlib.md5(data).hexdigest()


class Sequence:
    def __init__(self, out, number):
        self.folder = os.path.join(out, number)
        self.number = number

    def write(self, relative, data):
        path = os.path.join(self.folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return data

    def leaf(self, ident, href, title, data=None, base="", operation="new", modified=None,
             written=False):
        extra = ' modified-file="%s"' % modified if modified else ""
        if data is None:  # a delete points at a file of an earlier sequence
            return ('<leaf ID="%s" operation="%s" checksum="" checksum-type="md5"%s>'
                    "<title>%s</title></leaf>" % (ident, operation, extra, title))
        if not written:
            self.write(os.path.join(base, href), data)
        return ('<leaf ID="%s" operation="%s" xlink:href="%s" checksum="%s" checksum-type="md5"%s>'
                "<title>%s</title></leaf>" % (ident, operation, href, md5(data), extra, title))

    def dtds(self, source):
        for name in DTDS:
            target = os.path.join(self.folder, "util", "dtd", name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(source, name), target)

    def regional(self, unit, submission_type, description, m1eu):
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               '<!DOCTYPE eu:eu-backbone SYSTEM "../../util/dtd/eu-regional.dtd">\n'
               '<eu:eu-backbone xmlns:eu="http://europa.eu.int" '
               'xmlns:xlink="http://www.w3c.org/1999/xlink" dtd-version="3.1">\n'
               "<eu-envelope>\n<envelope country=\"fr\">\n"
               "<identifier>SAMPLE-EXAMPLAMIDE-0001</identifier>\n"
               '<submission type="%s"><procedure-tracking><number>FR/H/0001/001</number>'
               "</procedure-tracking></submission>\n"
               '<submission-unit type="%s"/>\n<applicant>Sample Pharma Example Ltd</applicant>\n'
               '<agency code="FR-ANSM"/>\n<procedure type="national"/>\n'
               "<invented-name>Examplamide Sample 10 mg tablets</invented-name>\n"
               "<inn>examplamide</inn>\n<sequence>%s</sequence>\n"
               "<related-sequence>0000</related-sequence>\n"
               "<submission-description>%s</submission-description>\n"
               "</envelope>\n</eu-envelope>\n<m1-eu>\n%s\n</m1-eu>\n</eu:eu-backbone>\n"
               % (submission_type, unit, self.number, description, m1eu))
        return self.write("m1/eu/eu-regional.xml", xml.encode("utf-8"))

    def backbone(self, modules):
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
               '<!DOCTYPE ectd:ectd SYSTEM "util/dtd/ich-ectd-3-2.dtd">\n'
               '<ectd:ectd xmlns:ectd="http://www.ich.org/ectd" '
               'xmlns:xlink="http://www.w3c.org/1999/xlink" dtd-version="3.2">\n'
               "%s\n</ectd:ectd>\n" % modules)
        data = self.write("index.xml", xml.encode("utf-8"))
        self.write("index-md5.txt", md5(data).encode("ascii"))


def module(name, *sections):
    """A module element with its sections, one a line."""
    return "<%s>\n%s\n</%s>" % (name, "\n".join(sections), name)


def section(name, *leaves):
    return "<%s>%s</%s>" % (name, "".join(leaves), name)


def module1(seq, regional_data, ident):
    return ("<m1-administrative-information-and-prescribing-information>\n%s\n"
            "</m1-administrative-information-and-prescribing-information>"
            % seq.leaf(ident, "m1/eu/eu-regional.xml", "EU Module 1", regional_data,
                       written=True))


def sequence_0000(seq):
    cover = seq.leaf("cover-0000", "10-cover/fr/cover-letter.pdf", "Cover Letter",
                     pdf("Cover letter", ["Initial application for Examplamide Sample tablets.",
                                          "Marker phrase: amber lighthouse."]), base="m1/eu")
    form = seq.leaf("form-0000", "12-form/fr/application-form.pdf", "Application Form",
                    pdf("Application form", ["Applicant: Sample Pharma Example Ltd.",
                                             "Marker phrase: cobalt meadow."]), base="m1/eu")
    regional = seq.regional("initial", "maa", "Initial marketing authorisation application",
                            '<m1-0-cover><specific country="fr">%s</specific></m1-0-cover>\n'
                            '<m1-2-form><specific country="fr">%s</specific></m1-2-form>'
                            % (cover, form))
    m2 = module(
        "m2-common-technical-document-summaries",
        section("m2-2-introduction",
                seq.leaf("intro", "m2/22-intro/introduction.pdf", "Introduction",
                         pdf("Introduction", ["Examplamide is an invented substance for testing.",
                                              "Marker phrase: velvet harbour."]))),
        section("m2-5-clinical-overview",
                seq.leaf("clin-over", "m2/25-clin-over/clinical-overview.pdf",
                         "Clinical Overview",
                         pdf("Clinical overview", ["First version of the clinical overview.",
                                                   "Marker phrase: silent glacier."]))))
    m3 = ("<m3-quality>\n<m3-2-body-of-data>\n"
          '<m3-2-s-drug-substance substance="Examplamide Hydrochloride"'
          ' manufacturer="SampleCo">\n'
          "<m3-2-s-1-general-information><m3-2-s-1-1-nomenclature>%s"
          "</m3-2-s-1-1-nomenclature></m3-2-s-1-general-information>\n"
          "</m3-2-s-drug-substance>\n</m3-2-body-of-data>\n</m3-quality>"
          % seq.leaf("nomenclature",
                     "m3/32-body-data/32s-drug-sub/examplamide-hydrochloride-sampleco/"
                     "32s1-gen-info/nomenclature.pdf", "Nomenclature",
                     pdf("Nomenclature", ["Chemical name: examplamide hydrochloride.",
                                          "Marker phrase: copper orchard."])))
    m4 = module(
        "m4-nonclinical-study-reports",
        section("m4-3-literature-references",
                seq.leaf("lit-ref", "m4/43-lit-ref/literature-references.pdf",
                         "Literature References",
                         pdf("Literature references", ["Nonclinical references for examplamide.",
                                                       "Marker phrase: paper lantern."]))))
    m5 = module(
        "m5-clinical-study-reports",
        section("m5-2-tabular-listing-of-all-clinical-studies",
                seq.leaf("tab-list", "m5/52-tab-list/tabular-listing.rtf",
                         "Tabular Listing of all Clinical Studies",
                         rtf("Tabular listing of all clinical studies",
                             ["Study EX-101: healthy volunteers.",
                              "Marker phrase: granite swallow."]))))
    seq.backbone("\n".join([module1(seq, regional, "regional-0000"), m2, m3, m4, m5]))


def sequence_0001(seq):
    cover = seq.leaf("cover-0001", "10-cover/fr/cover-letter.pdf", "Cover Letter",
                     pdf("Cover letter", ["Response to the questions on the application.",
                                          "Marker phrase: linen compass."]), base="m1/eu")
    regional = seq.regional("response", "maa", "Response to questions",
                            '<m1-0-cover><specific country="fr">%s</specific></m1-0-cover>'
                            % cover)
    m2 = module(
        "m2-common-technical-document-summaries",
        section("m2-2-introduction",
                seq.leaf("intro-add", "m2/22-intro/introduction-appendix.pdf",
                         "Introduction Appendix",
                         pdf("Introduction appendix", ["Glossary added to the introduction.",
                                                       "Marker phrase: willow ember."]),
                         operation="append", modified="../0000/index.xml#intro")),
        section("m2-4-nonclinical-overview",
                seq.leaf("nonclin-over", "m2/24-nonclin-over/nonclinical-overview.pdf",
                         "Nonclinical Overview",
                         pdf("Nonclinical overview", ["Asked for in the questions.",
                                                      "Marker phrase: hollow quill."]))),
        section("m2-5-clinical-overview",
                seq.leaf("clin-over-2", "m2/25-clin-over/clinical-overview.pdf",
                         "Clinical Overview",
                         pdf("Clinical overview", ["Second version of the clinical overview.",
                                                   "Marker phrase: quartz heron."]),
                         operation="replace", modified="../0000/index.xml#clin-over")))
    m5 = module(
        "m5-clinical-study-reports",
        section("m5-2-tabular-listing-of-all-clinical-studies",
                seq.leaf("tab-list-add", "m5/52-tab-list/tabular-listing-addendum.pdf",
                         "Tabular Listing Addendum",
                         pdf("Tabular listing addendum", ["Study EX-102 added to the listing.",
                                                          "Marker phrase: maple tundra."]),
                         operation="append", modified="../0000/index.xml#tab-list")))
    seq.backbone("\n".join([module1(seq, regional, "regional-0001"), m2, m5]))


def sequence_0002(seq):
    cover = seq.leaf("cover-0002", "10-cover/fr/cover-letter.pdf", "Cover Letter",
                     pdf("Cover letter", ["Variation withdrawing outdated references.",
                                          "Marker phrase: saffron anchor."]), base="m1/eu")
    # Module 1 deletes have no href; their modified-file is relative to the regional backbone.
    form = seq.leaf("form-del", None, "Application Form", operation="delete",
                    modified="../../../0000/m1/eu/eu-regional.xml#form-0000")
    regional = seq.regional("initial", "var-type1b", "Removal of outdated references",
                            '<m1-0-cover><specific country="fr">%s</specific></m1-0-cover>\n'
                            '<m1-2-form><specific country="fr">%s</specific></m1-2-form>'
                            % (cover, form))
    m2 = module(
        "m2-common-technical-document-summaries",
        section("m2-2-introduction",
                seq.leaf("intro-add-del", None, "Introduction Appendix", operation="delete",
                         modified="../0001/index.xml#intro-add")))
    m4 = module(
        "m4-nonclinical-study-reports",
        section("m4-3-literature-references",
                seq.leaf("lit-ref-del", None, "Literature References", operation="delete",
                         modified="../0000/index.xml#lit-ref")))
    m5 = module(
        "m5-clinical-study-reports",
        section("m5-2-tabular-listing-of-all-clinical-studies",
                seq.leaf("tab-list-add-2", "m5/52-tab-list/tabular-listing-addendum.pdf",
                         "Tabular Listing Addendum",
                         pdf("Tabular listing addendum",
                             ["Studies EX-102 and EX-103 in the listing.",
                              "Marker phrase: cedar pylon."]),
                         operation="replace", modified="../0001/index.xml#tab-list-add")))
    seq.backbone("\n".join([module1(seq, regional, "regional-0002"), m2, m4, m5]))


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                          else os.path.join(ROOT, "app", "sample-submission"))
    if os.path.exists(out):
        shutil.rmtree(out)
    source = ectd_dir()
    for number, build in (("0000", sequence_0000), ("0001", sequence_0001),
                          ("0002", sequence_0002)):
        seq = Sequence(out, number)
        seq.dtds(source)
        build(seq)


if __name__ == "__main__":
    main()
