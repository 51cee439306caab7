// The names under which the program finds a file that the page put into its
// current directory, by the program's own rules: a host name is shown in the
// 8.3 form (upper case, 8 name and 3 extension characters, the 9th name
// character starting the extension), and a typed name finds the entry whose
// 8.3 form is the same; of several such entries the one spelled as typed,
// then one spelled so without regard to case, then the first in byte order.
'use strict';

(function () {
  const kForbidden = new Set('"+,:;<=>[]|*?\\/');
  const kNameLength = 8;
  const kExtensionLength = 3;

  // Only the 26 letters have a capital in the program.
  function upper(text) {
    return text.replace(/[a-z]+/g, (letters) => letters.toUpperCase());
  }

  // The 8.3 form of one host name, or null when the rules refuse it: a
  // control character, one of "+,:;<=>[]|*? or a separator, a leading dot,
  // a second dot, or a character that cannot be typed (beyond U+00FF).
  function shortName(name) {
    if (name === '' || name[0] === '.') return null;
    let shown = '';
    let nameLength = 0;
    let extensionLength = 0;
    let inExtension = false;
    for (const c of name) {
      if (c < ' ' || c > '\u00ff' || kForbidden.has(c)) return null;
      if (c === '.') {
        if (inExtension) return null;
        inExtension = true;
        shown += '.';
      } else if (!inExtension && nameLength < kNameLength) {
        shown += upper(c);
        ++nameLength;
      } else if (!inExtension) {
        inExtension = true;
        shown += '.' + upper(c);
        extensionLength = 1;
      } else if (extensionLength < kExtensionLength) {
        shown += upper(c);
        ++extensionLength;
      }
    }
    return shown;
  }

  // Two names in the 8.3 form are the same when their name parts padded to
  // 8 and extensions padded to 3 are ("DATA." and "DATA" are one name).
  function key(shown) {
    const dot = shown.indexOf('.');
    const name = dot < 0 ? shown : shown.slice(0, dot);
    const extension = dot < 0 ? '' : shown.slice(dot + 1);
    return name.padEnd(kNameLength) + extension.padEnd(kExtensionLength);
  }

  // The entry of `entries` that the typed name `typed` opens, or null.
  function entryFor(typed, entries) {
    const typedShort = shortName(typed);
    if (typedShort === null) return null;
    const wanted = key(typedShort);
    let best = null;
    let bestRank = 3;
    for (const entry of entries) {
      const shown = shortName(entry);
      if (shown === null || key(shown) !== wanted) continue;
      const rank = entry === typed ? 0 : upper(entry) === upper(typed) ? 1 : 2;
      if (rank < bestRank || (rank === bestRank && entry < best)) {
        best = entry;
        bestRank = rank;
      }
    }
    return best;
  }

  // What the user types for the answer `spelling`: an answer is trimmed of
  // its blanks unless it is in double quotes.
  function answerFor(spelling) {
    return spelling.startsWith(' ') ? `"${spelling}"` : spelling.trimEnd();
  }

  // The name to type for the host file `name` among `entries` (the names in
  // the same directory, `name` among them): its 8.3 form (in lower case
  // when the host name has no capitals), or the host name itself when
  // another entry takes the 8.3 form; null when no typed name reaches it.
  function typedNameFor(name, entries) {
    const shown = shortName(name);
    if (shown === null) return null;
    const candidates = [name === name.toLowerCase() ? shown.toLowerCase() : shown, name];
    for (const candidate of candidates) {
      const spelling = candidate.startsWith(' ') ? candidate : candidate.trimEnd();
      if (entryFor(spelling, entries) === name) return answerFor(spelling);
    }
    return null;
  }

  // A name that the rules reach, made from `name`: its allowed characters,
  // the part before the last dot cut to 8 and the part after it to 3.
  function proposedName(name) {
    const allowed = [...name].filter((c) => c >= ' ' && c <= '\u00ff' && !kForbidden.has(c)).join('');
    const dot = allowed.lastIndexOf('.');
    const stem = (dot < 0 ? allowed : allowed.slice(0, dot)).replaceAll('.', '').trim();
    const extension = dot < 0 ? '' : allowed.slice(dot + 1).trim();
    const proposal = stem.slice(0, kNameLength) + (extension ? '.' + extension.slice(0, kExtensionLength) : '');
    return proposal === '' ? 'data.dat' : proposal;
  }

  globalThis.korvatNames = {shortName, entryFor, typedNameFor, proposedName};
})();
