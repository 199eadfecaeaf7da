// The conversation shown in a page, as Markdown. Runs in an isolated world of the page, after
// the converter: the page's own scripts cannot see or replace anything here. The converter
// gets a copy of what is read, cleaned, so the page's document is never changed.
//
// captureConversation(TurndownService) -> { title, markdown, fromSelection } or { error }.
function captureConversation(TurndownService) {
  'use strict';

  // What is never part of the conversation: the application's chrome around it, the
  // composer, controls, and what the page does not show.
  var chrome = 'nav, aside, form, textarea, input, select, button, script, style, noscript, template, ' +
    'iframe, dialog, svg, canvas, [contenteditable=""], [contenteditable="true"], [role="navigation"], ' +
    '[role="complementary"], [role="search"], [role="toolbar"], [role="banner"], [role="contentinfo"], ' +
    '[role="dialog"], [hidden]';

  function isUnshown(element) {
    if (element.closest('.katex, math')) return false; // a formula's hidden source is its text
    var style = window.getComputedStyle(element);
    return style.display === 'none' || style.visibility === 'hidden' ||
      element.getAttribute('aria-hidden') === 'true';
  }

  function readableLength(element) {
    var length = (element.innerText || '').length;
    element.querySelectorAll(chrome).forEach(function (skipped) {
      length -= (skipped.innerText || '').length;
    });
    return Math.max(0, length);
  }

  function commonAncestor(elements) {
    var ancestor = elements[0].parentElement;
    while (ancestor && !elements.every(function (e) { return ancestor.contains(e); }))
      ancestor = ancestor.parentElement;
    return ancestor || document.body;
  }

  // The largest readable region: the page's main region when it marks one, else what holds
  // all of its articles, else the block that holds nearly all of the readable text.
  function mainRegion() {
    var marked = document.querySelector('main, [role="main"]');
    if (marked && readableLength(marked) > 0) return marked;
    var articles = Array.prototype.slice.call(document.querySelectorAll('article'));
    if (articles.length > 1) return commonAncestor(articles);
    if (articles.length === 1) return articles[0];
    var region = document.body;
    for (;;) {
      var total = readableLength(region);
      var best = null, bestLength = 0, rest = 0;
      Array.prototype.forEach.call(region.children, function (child) {
        if (child.matches(chrome)) return;
        var length = readableLength(child);
        if (length > bestLength) { rest += bestLength; best = child; bestLength = length; }
        else rest += length;
      });
      if (!best || bestLength < total * 0.95 || rest > 40) return region;
      region = best;
    }
  }

  function absoluteLinks(copy) {
    copy.querySelectorAll('a[href]').forEach(function (link) {
      var url;
      try { url = new URL(link.getAttribute('href'), document.baseURI); } catch (e) { url = null; }
      if (url && /^(https?|mailto):$/.test(url.protocol)) link.setAttribute('href', url.href);
      else link.removeAttribute('href');
    });
    copy.querySelectorAll('img[src]').forEach(function (image) {
      try { image.setAttribute('src', new URL(image.getAttribute('src'), document.baseURI).href); } catch (e) {}
    });
  }

  // A copy of `region` without the chrome and without what the page hides.
  function cleanCopy(region) {
    var copy = region.cloneNode(true);
    var originals = region.querySelectorAll('*');
    var copies = copy.querySelectorAll('*');
    var unwanted = [];
    for (var i = 0; i < originals.length; i++) {
      if (originals[i].matches(chrome) || isUnshown(originals[i])) unwanted.push(copies[i]);
    }
    unwanted.forEach(function (element) { element.remove(); });
    // Page headers and footers go; a message's own header stays.
    copy.querySelectorAll('header, footer').forEach(function (element) {
      if (!element.closest('article')) element.remove();
    });
    absoluteLinks(copy);
    return copy;
  }

  function selectionCopy(selection) {
    var holder = document.createElement('div');
    for (var i = 0; i < selection.rangeCount; i++)
      holder.appendChild(selection.getRangeAt(i).cloneContents());
    holder.querySelectorAll(chrome).forEach(function (element) { element.remove(); });
    absoluteLinks(holder);
    return holder;
  }

  // Tables as GitHub-style pipe tables: the first row is the header row.
  function cellText(content) {
    return content.replace(/\n+/g, ' ').replace(/\|/g, '\\|').trim();
  }
  function cell(content, node) {
    return (node.previousElementSibling ? ' ' : '| ') + cellText(content) + ' |';
  }
  function alignmentOf(node) {
    var align = (node.getAttribute('align') || node.style.textAlign || '').toLowerCase();
    if (align === 'center') return ':---:';
    if (align === 'right') return '---:';
    if (align === 'left') return ':---';
    return '---';
  }
  function isHeaderRow(row) {
    var table = row.closest('table');
    return table && table.rows[0] === row;
  }

  function languageOf(code, pre) {
    var holders = [code, pre, pre.parentElement];
    for (var i = 0; i < holders.length; i++) {
      var holder = holders[i];
      if (!holder) continue;
      var named = holder.getAttribute('data-language') || holder.getAttribute('data-lang');
      var classes = (holder.getAttribute('class') || '').split(/\s+/);
      for (var j = 0; !named && j < classes.length; j++) {
        var match = /^(?:language|lang)-(.+)$/.exec(classes[j]);
        if (match) named = match[1];
      }
      if (named) return named.replace(/[^\w+#.-]/g, '');
    }
    return '';
  }

  function longestRun(text, pattern) {
    var longest = 0, match;
    while ((match = pattern.exec(text))) longest = Math.max(longest, match[0].length);
    return longest;
  }

  var service = new TurndownService({
    headingStyle: 'atx',
    codeBlockStyle: 'fenced',
    bulletListMarker: '-',
    emDelimiter: '*',
    hr: '---',
    blankReplacement: function (content, node) {
      if (node.nodeName === 'TD' || node.nodeName === 'TH') return cell('', node);
      return node.isBlock ? '\n\n' : '';
    }
  });

  service.addRule('tableCell', { filter: ['th', 'td'], replacement: cell });
  service.addRule('tableRow', {
    filter: 'tr',
    replacement: function (content, node) {
      var line = '\n' + content;
      if (isHeaderRow(node))
        line += '\n|' + Array.prototype.map.call(node.children, function (c) { return ' ' + alignmentOf(c) + ' |'; }).join('');
      return line;
    }
  });
  service.addRule('tableSection', { filter: ['thead', 'tbody', 'tfoot'], replacement: function (content) { return content; } });
  service.addRule('tableCaption', { filter: 'caption', replacement: function () { return ''; } });
  service.addRule('table', {
    filter: 'table',
    replacement: function (content, node) {
      var caption = node.querySelector('caption');
      var title = caption ? cellText(caption.textContent) + '\n\n' : '';
      return '\n\n' + title + content.replace(/^\n+|\n+$/g, '') + '\n\n';
    }
  });

  // Code blocks keep the language the page names, wherever it names it (the code's class, the
  // block's, a data attribute); only the code itself is taken, not a block's label or buttons.
  service.addRule('codeBlock', {
    filter: 'pre',
    replacement: function (content, node) {
      var code = node.querySelector('code') || node;
      var text = code.textContent.replace(/\n$/, '');
      var fence = '`'.repeat(Math.max(3, longestRun(text, /^`{3,}/gm) + 1));
      return '\n\n' + fence + languageOf(code, node) + '\n' + text + '\n' + fence + '\n\n';
    }
  });

  // Formulas as their TeX source where the page keeps it (KaTeX, MathML annotations).
  service.addRule('math', {
    filter: function (node) {
      var name = node.nodeName.toLowerCase();
      return name === 'math' || (name === 'span' && node.classList.contains('katex'));
    },
    replacement: function (content, node) {
      var tex = node.querySelector('annotation[encoding="application/x-tex"]');
      var source = (tex ? tex.textContent : (node.getAttribute('alttext') || node.textContent)).trim();
      var display = (node.parentElement && node.parentElement.classList.contains('katex-display')) ||
        node.getAttribute('display') === 'block';
      return display ? '\n\n$$' + source + '$$\n\n' : '$' + source + '$';
    }
  });

  service.addRule('strikethrough', {
    filter: ['del', 's', 'strike'],
    replacement: function (content) { return '~~' + content + '~~'; }
  });

  // Images become links to them; an image inlined as data has only its description.
  service.addRule('imageLink', {
    filter: 'img',
    replacement: function (content, node) {
      var src = node.getAttribute('src') || '';
      var alt = (node.getAttribute('alt') || '').replace(/[\[\]\s]+/g, ' ').trim();
      if (!src || /^data:/i.test(src)) return alt;
      return '[' + (alt || 'Image') + '](' + src.replace(/\(/g, '%28').replace(/\)/g, '%29').replace(/ /g, '%20') + ')';
    }
  });

  try {
    var selection = window.getSelection();
    var fromSelection = !!selection && !selection.isCollapsed && selection.toString().trim() !== '';
    var copy = fromSelection ? selectionCopy(selection) : cleanCopy(mainRegion());
    var heading = document.querySelector('h1');
    var title = (document.title || (heading ? heading.textContent : '') || location.host).trim();
    return { title: title, markdown: service.turndown(copy).trim(), fromSelection: fromSelection };
  } catch (e) {
    return { error: String(e) };
  }
}
