// The look of the page's JavaScript and of the release's check of the page
// (npm run format writes it, npm run lint checks it): lines up to 120
// columns, single quotes, no blanks inside braces.
export default {printWidth: 120, singleQuote: true, bracketSpacing: false};
