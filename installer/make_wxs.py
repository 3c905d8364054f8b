#!/usr/bin/env python3
"""Writes the WiX source of the Cardivane installer, for wixl.

Every shipped file is one component whose GUID comes from the architecture and
the file's path, so a file keeps its component from one version to the next.
The product code comes from the architecture and the version: each version is
a new product, and the fixed upgrade code lets it replace the one before.
"""
import argparse
import os
import re
import sys
import uuid
from xml.sax.saxutils import escape, quoteattr

PRODUCT = "Marlowen Cardivane"
MAKER = "Marlowen"
PROGRAM = "Cardivane.exe"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Namespace of every derived GUID. Never change it: upgrades find earlier
# packages' products and components through it.
NAMESPACE = uuid.UUID("5c0f3d6e-8a41-4b57-9d2e-3f7a1c6b0e94")
UPGRADE_CODES = {
    "x86": "8E6B1F42-3C5A-4D97-A0B1-6F2E9C4D7A13",
    "x64": "2D9A7C50-6B13-4E8F-9C24-A1F05E7B3D68",
}
# ProductVersion is major.minor.build[.revision] up to 255.255.65535.65535.
# Windows Installer compares the first three fields only, so the upgrade
# ranges below are drawn on those; the build field stays below 65535 so that
# the next build number still exists.
VERSION = re.compile(r"^(\d{1,5})\.(\d{1,5})\.(\d{1,5})(?:\.(\d{1,5}))?$")
LIMITS = (255, 255, 65534, 65535)


def guid(*parts):
    return str(uuid.uuid5(NAMESPACE, "/".join(parts))).upper()


def parse_version(text):
    match = VERSION.match(text)
    fields = [int(g or 0) for g in match.groups()] if match else []
    if not fields or any(v > lim for v, lim in zip(fields, LIMITS)):
        raise argparse.ArgumentTypeError(
            "version %r is not major.minor.build[.revision] within 255.255.65534.65535" % text)
    return text


def next_build(version):
    """The first version Windows Installer sees as newer than VERSION."""
    major, minor, build = (int(v) for v in version.split(".")[:3])
    return "%d.%d.%d" % (major, minor, build + 1)


def ident(prefix, relpath):
    # Identifiers: letters, digits, dots and underscores, at most 72 characters;
    # the hash keeps two names that differ only in other characters apart.
    name = re.sub(r"[^A-Za-z0-9_.]", "_", relpath)
    return "%s_%s_%s" % (prefix, name[:48], guid("id", relpath).replace("-", "")[:8])


def shipped_files(folder, names, image_dir):
    """(path in the install folder, source path) of every shipped file."""
    out = []
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            sys.exit("make_wxs.py: %s is missing" % path)
        out.append((name, path))
    images = sorted(n for n in os.listdir(image_dir) if os.path.isfile(os.path.join(image_dir, n)))
    if not images:
        sys.exit("make_wxs.py: no images in %s" % image_dir)
    out += [("image/" + n, os.path.join(image_dir, n)) for n in images]
    return out


def wxs(arch, version, files, icon, base):
    """The WiX text; BASE is the folder wixl resolves source paths against."""
    win64 = ' Win64="yes"' if arch == "x64" else ""
    upgrade = UPGRADE_CODES[arch]
    newer = next_build(version)
    components = []
    lines = []
    add = lines.append

    def source(path):
        return quoteattr(os.path.relpath(os.path.abspath(path), base))

    def component(indent, rel, path):
        cid = ident("c", rel)
        components.append(cid)
        pad = " " * indent
        add('%s<Component Id="%s" Guid="%s"%s>' % (pad, cid, guid("component", arch, rel), win64))
        add('%s  <File Id="%s" Name=%s Source=%s KeyPath="yes"/>'
            % (pad, ident("f", rel), quoteattr(os.path.basename(rel)), source(path)))
        add('%s</Component>' % pad)

    add('<?xml version="1.0" encoding="utf-8"?>')
    add('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    add('  <Product Id="%s" Name="%s" Language="1033" Version="%s" Manufacturer="%s" UpgradeCode="%s">'
        % (guid("product", arch, version), PRODUCT, version, MAKER, upgrade))
    add('    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"'
        ' Manufacturer="%s" Description="%s %s"/>' % (MAKER, PRODUCT, version))
    add('    <Media Id="1" Cabinet="cardivane.cab" EmbedCab="yes"/>')
    # Any installed version up to this one's major.minor.build is removed
    # first; a newer one stops the installation.
    add('    <Upgrade Id="%s">' % upgrade)
    add('      <UpgradeVersion Minimum="0.0.0" IncludeMinimum="yes" Maximum="%s" IncludeMaximum="no"'
        ' Property="OLDERVERSIONFOUND"/>' % newer)
    add('      <UpgradeVersion Minimum="%s" IncludeMinimum="yes" OnlyDetect="yes"'
        ' Property="NEWERVERSIONFOUND"/>' % newer)
    add('    </Upgrade>')
    add('    <Condition Message="%s">NOT NEWERVERSIONFOUND</Condition>'
        % escape("A newer version of %s is already installed." % PRODUCT))
    add('    <InstallExecuteSequence>')
    add('      <RemoveExistingProducts After="InstallValidate"/>')
    add('    </InstallExecuteSequence>')
    add('    <Icon Id="cardivane.ico" SourceFile=%s/>' % source(icon))
    add('    <Property Id="ARPPRODUCTICON" Value="cardivane.ico"/>')
    add('    <Property Id="ARPNOMODIFY" Value="1"/>')
    add('    <Property Id="ARPNOREPAIR" Value="1"/>')
    add('    <Directory Id="TARGETDIR" Name="SourceDir">')
    add('      <Directory Id="%s">' % ("ProgramFiles64Folder" if win64 else "ProgramFilesFolder"))
    add('        <Directory Id="INSTALLDIR" Name="%s">' % PRODUCT)
    for rel, path in files:
        if "/" not in rel:
            component(10, rel, path)
    add('          <Directory Id="IMAGEDIR" Name="image">')
    for rel, path in files:
        if rel.startswith("image/"):
            component(12, rel, path)
    add('          </Directory>')
    if arch == "x64":
        # Windows Installer names ARPPRODUCTICON as the entry's DisplayIcon
        # itself; Wine's does not, so the 64-bit package (the one tested under
        # Wine) names the program's icon in its own entry too. A 32-bit
        # component would write to the other registry view, not to the entry.
        components.append("EntryIcon")
        add('          <Component Id="EntryIcon" Guid="%s"%s>' % (guid("component", arch, "entry-icon"), win64))
        add('            <RegistryValue Root="HKLM" Key="%s\\[ProductCode]" Name="DisplayIcon" Type="string"'
            ' Value="[INSTALLDIR]%s,0" KeyPath="yes"/>' % (UNINSTALL_KEY, PROGRAM))
        add('          </Component>')
    add('        </Directory>')
    add('      </Directory>')
    # A per-machine package writes to the all-users Start menu; the folder is
    # this component's key path and goes when it is uninstalled.
    program = ident("f", PROGRAM)
    components.append("StartMenu")
    add('      <Directory Id="ProgramMenuFolder">')
    add('        <Directory Id="ProgramMenuDir" Name="%s">' % PRODUCT)
    add('          <Component Id="StartMenu" Guid="%s"%s>' % (guid("component", arch, "start-menu"), win64))
    add('            <Shortcut Id="StartMenuShortcut" Name="%s" Target="[#%s]" WorkingDirectory="INSTALLDIR"'
        ' Icon="cardivane.ico"/>' % (PRODUCT, program))
    add('            <RemoveFolder Id="RemoveProgramMenuDir" On="uninstall"/>')
    add('          </Component>')
    add('        </Directory>')
    add('      </Directory>')
    add('    </Directory>')
    add('    <Feature Id="Complete" Title="%s" Level="1">' % PRODUCT)
    for cid in components:
        add('      <ComponentRef Id="%s"/>' % cid)
    add('    </Feature>')
    add('  </Product>')
    add('</Wix>')
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--arch", choices=sorted(UPGRADE_CODES), required=True)
    parser.add_argument("--version", type=parse_version, required=True)
    parser.add_argument("--folder", required=True, help="the tree's bin folder")
    parser.add_argument("--images", required=True, help="the rendered image folder")
    parser.add_argument("--icon", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("files", nargs="+", help="names of the shipped files in --folder")
    args = parser.parse_args()
    if PROGRAM not in args.files:
        sys.exit("make_wxs.py: %s must be among the shipped files" % PROGRAM)
    files = shipped_files(args.folder, args.files, args.images)
    out = os.path.abspath(args.out)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    text = wxs(args.arch, args.version, files, args.icon, os.path.dirname(out))
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
